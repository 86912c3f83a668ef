// Names that come from tables outside the window and are shown translated: listed here so
// that the translation tools find them. Nothing of this is compiled into the program.
#if 0
QT_TRANSLATE_NOOP("Instruments", "Piano")
QT_TRANSLATE_NOOP("Instruments", "Harpsichord")
QT_TRANSLATE_NOOP("Instruments", "Music Box")
QT_TRANSLATE_NOOP("Instruments", "Vibraphone")
QT_TRANSLATE_NOOP("Instruments", "Marimba")
QT_TRANSLATE_NOOP("Instruments", "Church Organ")
QT_TRANSLATE_NOOP("Instruments", "Nylon Guitar")
QT_TRANSLATE_NOOP("Instruments", "Violin")
QT_TRANSLATE_NOOP("Instruments", "Trumpet")
QT_TRANSLATE_NOOP("Instruments", "Flute")
#endif
