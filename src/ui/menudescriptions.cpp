#include "menudescriptions.h"

#include <QAction>
#include <QCoreApplication>
#include <QWidget>
#include <utility>

namespace {
// The item's object name, and what it does.
constexpr std::pair<const char*, const char*> descriptions[]{
    {"mnufile", QT_TRANSLATE_NOOP("MenuDescriptions", "Open, save, export and print the text")},
    {"mnuopen",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Opens a text file, asking first whether to save a changed text")},
    {"mnurecent", QT_TRANSLATE_NOOP("MenuDescriptions", "Opens one of the files opened or saved lately")},
    {"mnurecentclear", QT_TRANSLATE_NOOP("MenuDescriptions", "Forgets the files opened lately")},
    {"mnusave",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Saves the text in its file, asking for a name the first time")},
    {"mnusaveas", QT_TRANSLATE_NOOP("MenuDescriptions", "Saves the text in a file of a new name")},
    {"mnuexport",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Writes the tune into a sound, MIDI, MusicXML or PDF file")},
    {"mnuprint", QT_TRANSLATE_NOOP("MenuDescriptions", "Prints the score of the text")},
    {"mnuclear", QT_TRANSLATE_NOOP("MenuDescriptions", "Empties the text; Undo brings it back")},
    {"mnuexit",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Ends the program, asking first whether to save a changed text")},
    {"mnumode", QT_TRANSLATE_NOOP("MenuDescriptions", "The scale the letters play")},
    {"mnuchromatic", QT_TRANSLATE_NOOP("MenuDescriptions", "Each letter a semitone above the one before it")},
    {"mnuwholetone",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Each letter a whole tone above the one before it")},
    {"mnumajor", QT_TRANSLATE_NOOP("MenuDescriptions", "The letters play the major scale")},
    {"mnuminor", QT_TRANSLATE_NOOP("MenuDescriptions", "The letters play the natural minor scale")},
    {"mnuhar",
     QT_TRANSLATE_NOOP("MenuDescriptions", "The letters play the minor scale with its raised seventh")},
    {"mnuwordbased", QT_TRANSLATE_NOOP("MenuDescriptions", "Keeps the scale chosen before it")},
    {"mnuvoice", QT_TRANSLATE_NOOP("MenuDescriptions", "What every note sounds like")},
    {"mnusine", QT_TRANSLATE_NOOP("MenuDescriptions", "A smooth tone, the program's own")},
    {"mnusquare", QT_TRANSLATE_NOOP("MenuDescriptions", "A bright tone, like a computer's speaker")},
    {"mnumoreinstruments", QT_TRANSLATE_NOOP("MenuDescriptions", "Chooses any instrument of the SoundFont")},
    {"mnusoundfont",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Chooses the SoundFont file the instruments come from")},
    {"mnunoinstruments",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Instruments play once FluidSynth is installed")},
    {"mnuplay", QT_TRANSLATE_NOOP("MenuDescriptions", "Play the text, record into it, and practise")},
    {"mnugo", QT_TRANSLATE_NOOP("MenuDescriptions", "Plays the whole text")},
    {"mnustop", QT_TRANSLATE_NOOP("MenuDescriptions", "Ends playing and recording")},
    {"mnurecord",
     QT_TRANSLATE_NOOP("MenuDescriptions",
                       "Adds the letter held, or a space, to the end of the text at every step")},
    {"mnumidiout", QT_TRANSLATE_NOOP("MenuDescriptions", "Sends the notes played to a MIDI port")},
    {"mnumidiin", QT_TRANSLATE_NOOP("MenuDescriptions", "Plays the notes coming in from a MIDI port")},
    {"mnugofromcaret",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Plays from the caret to the end, or the selection")},
    {"mnuloop", QT_TRANSLATE_NOOP("MenuDescriptions", "Go! starts again when it reaches the end")},
    {"mnumetronome", QT_TRANSLATE_NOOP("MenuDescriptions", "A click on every beat during Go! and Record!")},
    {"mnucaretfollows",
     QT_TRANSLATE_NOOP("MenuDescriptions", "The caret moves to each note as Go! plays it")},
    {"mnutempo", QT_TRANSLATE_NOOP("MenuDescriptions", "Chooses the pace, from 25 to 400 percent")},
    {"mnufaster", QT_TRANSLATE_NOOP("MenuDescriptions", "Plays 5 percent faster")},
    {"mnuslower", QT_TRANSLATE_NOOP("MenuDescriptions", "Plays 5 percent slower")},
    {"mnutranspose", QT_TRANSLATE_NOOP("MenuDescriptions", "Moves every note by up to twelve semitones")},
    {"mnuoctaveup", QT_TRANSLATE_NOOP("MenuDescriptions", "Moves every note an octave up")},
    {"mnuoctavedown", QT_TRANSLATE_NOOP("MenuDescriptions", "Moves every note an octave down")},
    {"mnuwhereami",
     QT_TRANSLATE_NOOP("MenuDescriptions",
                       "Says the bar, the beat and the note of the caret, or of the note playing")},
    {"mnuview", QT_TRANSLATE_NOOP("MenuDescriptions", "The score, the size of the text and the colours")},
    {"mnuscore",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Shows the text as notes on a staff in a window of its own")},
    {"mnugotoscore",
     QT_TRANSLATE_NOOP("MenuDescriptions",
                       "Moves the keys to the score, bar by bar and note by note; F6 comes back")},
    {"mnuzoomin", QT_TRANSLATE_NOOP("MenuDescriptions", "Makes the text larger")},
    {"mnuzoomout", QT_TRANSLATE_NOOP("MenuDescriptions", "Makes the text smaller")},
    {"mnuactualsize", QT_TRANSLATE_NOOP("MenuDescriptions", "Shows the text at its actual size")},
    {"mnutheme", QT_TRANSLATE_NOOP("MenuDescriptions", "The colours of the window")},
    {"mnusystemtheme", QT_TRANSLATE_NOOP("MenuDescriptions", "The desktop's colours, made readable")},
    {"mnulight", QT_TRANSLATE_NOOP("MenuDescriptions", "Dark text on a light background")},
    {"mnudark", QT_TRANSLATE_NOOP("MenuDescriptions", "Light text on a dark background")},
    {"mnunotenames", QT_TRANSLATE_NOOP("MenuDescriptions", "The names notes are given")},
    {"mnunameslanguage", QT_TRANSLATE_NOOP("MenuDescriptions", "Note names as your language gives them")},
    {"mnunamesenglish", QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in letters, B before C")},
    {"mnunamesgerman",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in letters, H before C and B for B flat")},
    {"mnunamesfrench", QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in French solfège")},
    {"mnunamesspanish", QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in Spanish solfège")},
    {"mnunamesitalian", QT_TRANSLATE_NOOP("MenuDescriptions", "Note names in Italian solfège")},
    {"mnuhelp", QT_TRANSLATE_NOOP("MenuDescriptions", "The keyboard map, the shortcuts and the version")},
    {"mnukeyboardmap", QT_TRANSLATE_NOOP("MenuDescriptions", "Shows which note each letter key plays")},
    {"mnushortcuts", QT_TRANSLATE_NOOP("MenuDescriptions", "Lists every command's keys")},
    {"mnuabout",
     QT_TRANSLATE_NOOP("MenuDescriptions", "The version, the licence, the sound system and the voice")},
};
// Items made for each instrument of the short list and each recent file, by the start of
// their names.
constexpr std::pair<const char*, const char*> families[]{
    {"mnuinstrument_",
     QT_TRANSLATE_NOOP("MenuDescriptions", "Plays every note on this instrument of the SoundFont")},
    {"mnurecent", QT_TRANSLATE_NOOP("MenuDescriptions", "Opens this file again")},
};
}  // namespace

void describe(QAction& item) {
    const QString name = item.objectName();
    if (name.isEmpty()) return;
    const char* text = nullptr;
    for (const auto& [key, description] : descriptions)
        if (name == QLatin1String(key)) text = description;
    for (const auto& [start, description] : families)
        if (!text && name.startsWith(QLatin1String(start))) text = description;
    if (text) item.setStatusTip(QCoreApplication::translate("MenuDescriptions", text));
}

void describemenus(QWidget& root) {
    for (QAction* item : root.findChildren<QAction*>()) describe(*item);
}
