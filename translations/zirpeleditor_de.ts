<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>AudioFile</name>
    <message>
        <source>%1 (*.%2)</source>
        <translation>%1 (*.%2)</translation>
    </message>
    <message>
        <source>sound files are written by libsndfile, which could not be loaded (the package libsndfile1)</source>
        <translation>Klangdateien schreibt libsndfile, das nicht geladen werden konnte (das Paket libsndfile1)</translation>
    </message>
    <message>
        <source>the encoder failed</source>
        <translation>der Kodierer ist gescheitert</translation>
    </message>
</context>
<context>
    <name>ExportFormat</name>
    <message>
        <source>MIDI file (*.mid)</source>
        <translation>MIDI-Datei (*.mid)</translation>
    </message>
    <message>
        <source>MusicXML score (*.musicxml)</source>
        <translation>MusicXML-Partitur (*.musicxml)</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>This file is longer than 32Kb</source>
        <translation>Diese Datei ist länger als 32 KB</translation>
    </message>
    <message>
        <source>File not saved</source>
        <translation>Datei nicht gespeichert</translation>
    </message>
    <message>
        <source>This text is longer than 32Kb: once saved, the file will not open again in this program.
Save it anyway?</source>
        <translation>Dieser Text ist länger als 32 KB: Einmal gespeichert, öffnet dieses Programm die Datei nicht wieder.
Trotzdem speichern?</translation>
    </message>
    <message>
        <source>Cannot open %1: %2.</source>
        <translation>%1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>%1 does not look like a text file: it holds bytes that are not text.
It is shown as text. Saving it unchanged keeps the file as it is; saving it after a change writes the text shown in place of those bytes.</source>
        <translation>%1 sieht nicht wie eine Textdatei aus: Sie enthält Bytes, die kein Text sind.
Sie wird als Text gezeigt. Unverändert gespeichert, bleibt die Datei, wie sie ist; nach einer Änderung gespeichert, wird der gezeigte Text an die Stelle dieser Bytes geschrieben.</translation>
    </message>
    <message>
        <source>%1 was changed by another program since it was opened or saved here.
Saving replaces that change with this text. Save it anyway?</source>
        <translation>%1 wurde von einem anderen Programm geändert, seit es hier geöffnet oder gespeichert wurde.
Speichern ersetzt diese Änderung durch diesen Text. Trotzdem speichern?</translation>
    </message>
</context>
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Keyboard Map</source>
        <translation>&amp;Tastaturbelegung</translation>
    </message>
    <message>
        <source>&amp;Shortcuts</source>
        <translation>Tasten&amp;kürzel</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>About Zirpel!</source>
        <translation>Über Zirpel!</translation>
    </message>
    <message>
        <source>Zirpel! %1

A text box in which every letter is a note.

Plays through: %2

MIT License. Copyright (c) 2026 zirpeleditor developers.</source>
        <translation>Zirpel! %1

Ein Textfeld, in dem jeder Buchstabe ein Ton ist.

Spielt über: %2

MIT-Lizenz. Copyright (c) 2026 zirpeleditor developers.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
<context>
    <name>InstrumentDialog</name>
    <message>
        <source>More Instruments</source>
        <translation>Weitere Instrumente</translation>
    </message>
    <message>
        <source>Loading the SoundFont…</source>
        <translation>Der SoundFont wird geladen …</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filter</translation>
    </message>
    <message>
        <source>%1 instruments</source>
        <translation>%1 Instrumente</translation>
    </message>
</context>
<context>
    <name>Instruments</name>
    <message>
        <source>Piano</source>
        <translation>Klavier</translation>
    </message>
    <message>
        <source>Harpsichord</source>
        <translation>Cembalo</translation>
    </message>
    <message>
        <source>Music Box</source>
        <translation>Spieluhr</translation>
    </message>
    <message>
        <source>Vibraphone</source>
        <translation>Vibraphon</translation>
    </message>
    <message>
        <source>Marimba</source>
        <translation>Marimba</translation>
    </message>
    <message>
        <source>Church Organ</source>
        <translation>Kirchenorgel</translation>
    </message>
    <message>
        <source>Nylon Guitar</source>
        <translation>Konzertgitarre</translation>
    </message>
    <message>
        <source>Violin</source>
        <translation>Violine</translation>
    </message>
    <message>
        <source>Trumpet</source>
        <translation>Trompete</translation>
    </message>
    <message>
        <source>Flute</source>
        <translation>Flöte</translation>
    </message>
</context>
<context>
    <name>KeyboardMapWindow</name>
    <message>
        <source>Keyboard Map</source>
        <translation>Tastaturbelegung</translation>
    </message>
    <message>
        <source>Keyboard map</source>
        <translation>Tastaturbelegung</translation>
    </message>
    <message>
        <source>The letter keys and the notes they play in the current mode</source>
        <translation>Die Buchstabentasten und die Töne, die sie im gewählten Modus spielen</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>%1: %2, %3 Hz</source>
        <translation>%1: %2, %3 Hz</translation>
    </message>
</context>
<context>
    <name>MenuDescriptions</name>
    <message>
        <source>Open, save, export and print the text</source>
        <translation>Den Text öffnen, speichern, exportieren und drucken</translation>
    </message>
    <message>
        <source>Opens a text file, asking first whether to save a changed text</source>
        <translation>Öffnet eine Textdatei und fragt vorher, ob ein geänderter Text gespeichert werden soll</translation>
    </message>
    <message>
        <source>Opens one of the files opened or saved lately</source>
        <translation>Öffnet eine der zuletzt geöffneten oder gespeicherten Dateien</translation>
    </message>
    <message>
        <source>Forgets the files opened lately</source>
        <translation>Vergisst die zuletzt geöffneten Dateien</translation>
    </message>
    <message>
        <source>Saves the text in its file, asking for a name the first time</source>
        <translation>Speichert den Text in seiner Datei; beim ersten Mal wird nach einem Namen gefragt</translation>
    </message>
    <message>
        <source>Saves the text in a file of a new name</source>
        <translation>Speichert den Text in einer Datei mit neuem Namen</translation>
    </message>
    <message>
        <source>Writes the tune into a sound, MIDI, MusicXML or PDF file</source>
        <translation>Schreibt die Melodie in eine Klang-, MIDI-, MusicXML- oder PDF-Datei</translation>
    </message>
    <message>
        <source>Prints the score of the text</source>
        <translation>Druckt die Partitur des Textes</translation>
    </message>
    <message>
        <source>Empties the text; Undo brings it back</source>
        <translation>Leert den Text; Rückgängig holt ihn zurück</translation>
    </message>
    <message>
        <source>Ends the program, asking first whether to save a changed text</source>
        <translation>Beendet das Programm und fragt vorher, ob ein geänderter Text gespeichert werden soll</translation>
    </message>
    <message>
        <source>The scale the letters play</source>
        <translation>Die Tonleiter, die die Buchstaben spielen</translation>
    </message>
    <message>
        <source>Each letter a semitone above the one before it</source>
        <translation>Jeder Buchstabe einen Halbton über dem vorigen</translation>
    </message>
    <message>
        <source>Each letter a whole tone above the one before it</source>
        <translation>Jeder Buchstabe einen Ganzton über dem vorigen</translation>
    </message>
    <message>
        <source>The letters play the major scale</source>
        <translation>Die Buchstaben spielen die Dur-Tonleiter</translation>
    </message>
    <message>
        <source>The letters play the natural minor scale</source>
        <translation>Die Buchstaben spielen die natürliche Moll-Tonleiter</translation>
    </message>
    <message>
        <source>The letters play the minor scale with its raised seventh</source>
        <translation>Die Buchstaben spielen die Moll-Tonleiter mit erhöhter siebter Stufe</translation>
    </message>
    <message>
        <source>Keeps the scale chosen before it</source>
        <translation>Behält die zuvor gewählte Tonleiter</translation>
    </message>
    <message>
        <source>What every note sounds like</source>
        <translation>Wie jeder Ton klingt</translation>
    </message>
    <message>
        <source>A smooth tone, the program&apos;s own</source>
        <translation>Ein weicher Ton, der eigene des Programms</translation>
    </message>
    <message>
        <source>A bright tone, like a computer&apos;s speaker</source>
        <translation>Ein heller Ton wie aus einem Computerlautsprecher</translation>
    </message>
    <message>
        <source>Chooses any instrument of the SoundFont</source>
        <translation>Wählt ein beliebiges Instrument der SoundFont</translation>
    </message>
    <message>
        <source>Chooses the SoundFont file the instruments come from</source>
        <translation>Wählt die SoundFont-Datei, aus der die Instrumente kommen</translation>
    </message>
    <message>
        <source>Instruments play once FluidSynth is installed</source>
        <translation>Instrumente spielen, sobald FluidSynth installiert ist</translation>
    </message>
    <message>
        <source>Play the text, record into it, and practise</source>
        <translation>Den Text spielen, in ihn aufnehmen und üben</translation>
    </message>
    <message>
        <source>Plays the whole text</source>
        <translation>Spielt den ganzen Text</translation>
    </message>
    <message>
        <source>Ends playing and recording</source>
        <translation>Beendet Spielen und Aufnehmen</translation>
    </message>
    <message>
        <source>Adds the letter held, or a space, to the end of the text at every step</source>
        <translation>Fügt bei jedem Schritt den gehaltenen Buchstaben oder ein Leerzeichen an das Ende des Textes an</translation>
    </message>
    <message>
        <source>Sends the notes played to a MIDI port</source>
        <translation>Sendet die gespielten Töne an einen MIDI-Anschluss</translation>
    </message>
    <message>
        <source>Plays the notes coming in from a MIDI port</source>
        <translation>Spielt die Töne, die von einem MIDI-Anschluss kommen</translation>
    </message>
    <message>
        <source>Plays from the caret to the end, or the selection</source>
        <translation>Spielt von der Einfügemarke bis zum Ende oder die Auswahl</translation>
    </message>
    <message>
        <source>Go! starts again when it reaches the end</source>
        <translation>Los! beginnt von vorn, wenn es das Ende erreicht</translation>
    </message>
    <message>
        <source>A click on every beat during Go! and Record!</source>
        <translation>Ein Klick auf jeden Schlag bei Los! und Aufnahme!</translation>
    </message>
    <message>
        <source>Chooses the pace, from 25 to 400 percent</source>
        <translation>Wählt das Tempo, von 25 bis 400 Prozent</translation>
    </message>
    <message>
        <source>Plays 5 percent faster</source>
        <translation>Spielt 5 Prozent schneller</translation>
    </message>
    <message>
        <source>Plays 5 percent slower</source>
        <translation>Spielt 5 Prozent langsamer</translation>
    </message>
    <message>
        <source>Moves every note by up to twelve semitones</source>
        <translation>Verschiebt jeden Ton um bis zu zwölf Halbtöne</translation>
    </message>
    <message>
        <source>Moves every note an octave up</source>
        <translation>Verschiebt jeden Ton um eine Oktave nach oben</translation>
    </message>
    <message>
        <source>Moves every note an octave down</source>
        <translation>Verschiebt jeden Ton um eine Oktave nach unten</translation>
    </message>
    <message>
        <source>The score, the size of the text and the colours</source>
        <translation>Die Partitur, die Größe des Textes und die Farben</translation>
    </message>
    <message>
        <source>Shows the text as notes on a staff in a window of its own</source>
        <translation>Zeigt den Text als Noten auf einem Notensystem in einem eigenen Fenster</translation>
    </message>
    <message>
        <source>Makes the text larger</source>
        <translation>Vergrößert den Text</translation>
    </message>
    <message>
        <source>Makes the text smaller</source>
        <translation>Verkleinert den Text</translation>
    </message>
    <message>
        <source>Shows the text at its actual size</source>
        <translation>Zeigt den Text in seiner Originalgröße</translation>
    </message>
    <message>
        <source>The colours of the window</source>
        <translation>Die Farben des Fensters</translation>
    </message>
    <message>
        <source>The desktop&apos;s colours, made readable</source>
        <translation>Die Farben der Arbeitsumgebung, lesbar gemacht</translation>
    </message>
    <message>
        <source>Dark text on a light background</source>
        <translation>Dunkler Text auf hellem Grund</translation>
    </message>
    <message>
        <source>Light text on a dark background</source>
        <translation>Heller Text auf dunklem Grund</translation>
    </message>
    <message>
        <source>The keyboard map, the shortcuts and the version</source>
        <translation>Die Tastaturbelegung, die Tastenkürzel und die Version</translation>
    </message>
    <message>
        <source>Shows which note each letter key plays</source>
        <translation>Zeigt, welchen Ton jede Buchstabentaste spielt</translation>
    </message>
    <message>
        <source>Lists every command&apos;s keys</source>
        <translation>Listet die Tasten jedes Befehls auf</translation>
    </message>
    <message>
        <source>The version, the licence, the sound system and the voice</source>
        <translation>Die Version, die Lizenz, das Soundsystem und die Stimme</translation>
    </message>
    <message>
        <source>Plays every note on this instrument of the SoundFont</source>
        <translation>Spielt jeden Ton auf diesem Instrument der SoundFont</translation>
    </message>
    <message>
        <source>Opens this file again</source>
        <translation>Öffnet diese Datei erneut</translation>
    </message>
    <message>
        <source>The caret moves to each note as Go! plays it</source>
        <translation>Die Schreibmarke geht mit jedem Ton, den Los! spielt</translation>
    </message>
    <message>
        <source>Says the bar, the beat and the note of the caret, or of the note playing</source>
        <translation>Sagt Takt, Schlag und Ton an der Schreibmarke oder des gespielten Tons</translation>
    </message>
    <message>
        <source>The names notes are given</source>
        <translation>Wie die Töne heißen</translation>
    </message>
    <message>
        <source>Note names as your language gives them</source>
        <translation>Tonnamen wie in Ihrer Sprache</translation>
    </message>
    <message>
        <source>Note names in letters, B before C</source>
        <translation>Tonnamen in Buchstaben, B vor C</translation>
    </message>
    <message>
        <source>Note names in letters, H before C and B for B flat</source>
        <translation>Tonnamen in Buchstaben, H vor C und B für das erniedrigte H</translation>
    </message>
    <message>
        <source>Note names in French solfège</source>
        <translation>Tonnamen im französischen Solfège</translation>
    </message>
    <message>
        <source>Note names in Spanish solfège</source>
        <translation>Tonnamen im spanischen Solfège</translation>
    </message>
    <message>
        <source>Note names in Italian solfège</source>
        <translation>Tonnamen im italienischen Solfège</translation>
    </message>
    <message>
        <source>Moves the keys to the score, bar by bar and note by note; F6 comes back</source>
        <translation>Bringt die Tasten zur Partitur, Takt für Takt und Ton für Ton; F6 kehrt zurück</translation>
    </message>
</context>
<context>
    <name>MidiDialog</name>
    <message>
        <source>(none: other programs connect to zirpeleditor:out)</source>
        <translation>(keins: andere Programme verbinden sich mit zirpeleditor:out)</translation>
    </message>
    <message>
        <source>(none: other programs connect to zirpeleditor-in:in)</source>
        <translation>(keins: andere Programme verbinden sich mit zirpeleditor-in:in)</translation>
    </message>
    <message>
        <source>MIDI</source>
        <translation>MIDI</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Send every note played to MIDI</source>
        <translation>Jeden gespielten Ton an MIDI senden</translation>
    </message>
    <message>
        <source>MIDI only: no sound of its own</source>
        <translation>Nur MIDI: kein eigener Klang</translation>
    </message>
    <message>
        <source>Connect to:</source>
        <translation>Verbinden mit:</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Kanal:</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Play the letters of the notes that come in</source>
        <translation>Die Buchstaben der eingehenden Töne spielen</translation>
    </message>
    <message>
        <source>Connect from:</source>
        <translation>Verbinden von:</translation>
    </message>
</context>
<context>
    <name>MidiFile</name>
    <message>
        <source>cannot write to standard output</source>
        <translation>kann nicht in die Standardausgabe schreiben</translation>
    </message>
</context>
<context>
    <name>PracticeMenu</name>
    <message>
        <source>Go! from &amp;Caret</source>
        <translation>Los! ab &amp;Schreibmarke</translation>
    </message>
    <message>
        <source>&amp;Loop</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>&amp;Metronome</source>
        <translation>&amp;Metronom</translation>
    </message>
    <message>
        <source>&amp;Faster</source>
        <translation>Sch&amp;neller</translation>
    </message>
    <message>
        <source>&amp;Slower</source>
        <translation>&amp;Langsamer</translation>
    </message>
    <message>
        <source>Octave &amp;Up</source>
        <translation>Oktave &amp;höher</translation>
    </message>
    <message>
        <source>Octave &amp;Down</source>
        <translation>Oktave t&amp;iefer</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Tempo in percent (100: a letter lasts 100 ms):</source>
        <translation>Tempo in Prozent (100: ein Buchstabe dauert 100 ms):</translation>
    </message>
    <message>
        <source>Transpose</source>
        <translation>Transponieren</translation>
    </message>
    <message>
        <source>Semitones every note is moved by:</source>
        <translation>Halbtöne, um die jeder Ton verschoben wird:</translation>
    </message>
    <message>
        <source>&amp;Tempo (%1 %)…</source>
        <translation>&amp;Tempo (%1 %) …</translation>
    </message>
    <message>
        <source>T&amp;ranspose (%1)…</source>
        <translation>T&amp;ransponieren (%1) …</translation>
    </message>
    <message>
        <source>Caret &amp;Follows Go!</source>
        <translation>Schreibmarke f&amp;olgt Los!</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>The text has been changed since it was last saved.</source>
        <translation>Der Text wurde seit dem letzten Speichern geändert.</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>Möchten Sie Ihre Änderungen speichern?</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>SoundFont</source>
        <translation>SoundFont</translation>
    </message>
    <message>
        <source>SoundFonts (*.sf2 *.sf3);;All files (*)</source>
        <translation>SoundFonts (*.sf2 *.sf3);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Unsaved work on %1 was kept at %2, when the program last ended without saving it.</source>
        <translation>Ungespeicherte Arbeit an %1 wurde um %2 aufbewahrt, als das Programm zuletzt endete, ohne sie zu speichern.</translation>
    </message>
    <message>
        <source>Recover it now, discard it, or decide the next time?</source>
        <translation>Jetzt wiederherstellen, verwerfen oder beim nächsten Mal entscheiden?</translation>
    </message>
    <message>
        <source>&amp;Recover</source>
        <translation>&amp;Wiederherstellen</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Verwerfen</translation>
    </message>
    <message>
        <source>&amp;Later</source>
        <translation>&amp;Später</translation>
    </message>
    <message>
        <source>Unsaved work on %1 texts was kept when the program last ended without saving it. Recover one of them now, discard them all, or decide the next time?</source>
        <translation>Ungespeicherte Arbeit an %1 Texten wurde aufbewahrt, als das Programm zuletzt endete, ohne sie zu speichern. Einen davon jetzt wiederherstellen, alle verwerfen oder beim nächsten Mal entscheiden?</translation>
    </message>
    <message>
        <source>Unsaved work kept</source>
        <translation>Aufbewahrte ungespeicherte Arbeit</translation>
    </message>
    <message>
        <source>%1, kept at %2</source>
        <translation>%1, aufbewahrt um %2</translation>
    </message>
    <message>
        <source>&amp;Discard All</source>
        <translation>&amp;Alle verwerfen</translation>
    </message>
    <message>
        <source>an untitled text</source>
        <translation>ein unbenannter Text</translation>
    </message>
    <message>
        <source>Print Score</source>
        <translation>Partitur drucken</translation>
    </message>
</context>
<context>
    <name>ScorePrint</name>
    <message>
        <source>PDF score (*.pdf)</source>
        <translation>PDF-Partitur (*.pdf)</translation>
    </message>
    <message>
        <source>the score could not be drawn</source>
        <translation>die Partitur konnte nicht gezeichnet werden</translation>
    </message>
</context>
<context>
    <name>ScoreView</name>
    <message>
        <source>Score</source>
        <translation>Partitur</translation>
    </message>
    <message>
        <source>The text as notes on a staff, as Go! plays it</source>
        <translation>Der Text als Noten auf einem Notensystem, so wie Los! ihn spielt</translation>
    </message>
    <message>
        <source>Bars</source>
        <translation>Takte</translation>
    </message>
</context>
<context>
    <name>Snapshot</name>
    <message>
        <source>it is empty</source>
        <translation>sie ist leer</translation>
    </message>
    <message>
        <source>it is not a copy of work made by this program</source>
        <translation>sie ist keine Kopie einer Arbeit aus diesem Programm</translation>
    </message>
    <message>
        <source>it was kept by a newer version of this program</source>
        <translation>sie wurde von einer neueren Version dieses Programms aufbewahrt</translation>
    </message>
    <message>
        <source>it is cut short</source>
        <translation>sie ist abgeschnitten</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>sie ist beschädigt</translation>
    </message>
</context>
<context>
    <name>SnapshotStore</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>der Ordner %1 kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>the folder %1 cannot be written</source>
        <translation>in den Ordner %1 kann nicht geschrieben werden</translation>
    </message>
</context>
<context>
    <name>TextFile</name>
    <message>
        <source>there is no such file</source>
        <translation>diese Datei gibt es nicht</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>sie ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>kein Dateiname</translation>
    </message>
    <message>
        <source>not a writable file</source>
        <translation>keine beschreibbare Datei</translation>
    </message>
</context>
<context>
    <name>ViewMenu</name>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Vergrößern</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Ver&amp;kleinern</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>&amp;Originalgröße</translation>
    </message>
    <message>
        <source>&amp;Theme</source>
        <translation>&amp;Farbschema</translation>
    </message>
    <message>
        <source>&amp;System</source>
        <translation>&amp;System</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Hell</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>&amp;Dunkel</translation>
    </message>
    <message>
        <source>&amp;Score</source>
        <translation>&amp;Partitur</translation>
    </message>
    <message>
        <source>Note &amp;Names</source>
        <translation>&amp;Notennamen</translation>
    </message>
    <message>
        <source>As the &amp;Language</source>
        <translation>Wie die &amp;Sprache</translation>
    </message>
    <message>
        <source>&amp;English (C D E F G A B)</source>
        <translation>&amp;Englisch (C D E F G A B)</translation>
    </message>
    <message>
        <source>&amp;German (C D E F G A H)</source>
        <translation>&amp;Deutsch (C D E F G A H)</translation>
    </message>
    <message>
        <source>&amp;French (do ré mi fa sol la si)</source>
        <translation>&amp;Französisch (do ré mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Spanish (do re mi fa sol la si)</source>
        <translation>Spa&amp;nisch (do re mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Italian (do re mi fa sol la si)</source>
        <translation>&amp;Italienisch (do re mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Go to Score</source>
        <translation>&amp;Zur Partitur</translation>
    </message>
    <message>
        <source>Vie&amp;w</source>
        <translation>&amp;Ansicht</translation>
    </message>
</context>
<context>
    <name>VoiceChoice</name>
    <message>
        <source>No SoundFont is installed: install fluid-soundfont-gm, or choose one with Voice ▸ SoundFont…</source>
        <translation>Kein SoundFont ist installiert: Installieren Sie fluid-soundfont-gm oder wählen Sie einen mit Stimme ▸ SoundFont …</translation>
    </message>
</context>
<context>
    <name>Zirpel</name>
    <message>
        <source>%1, keys %2 ms ahead</source>
        <translation>%1, Tasten %2 ms voraus</translation>
    </message>
    <message>
        <source>Melody</source>
        <translation>Melodie</translation>
    </message>
    <message>
        <source>Every letter is a note; type to play, Go! plays the text</source>
        <translation>Jeder Buchstabe ist ein Ton: Tippen spielt, Los! spielt den Text</translation>
    </message>
    <message>
        <source>%1, voice %2</source>
        <translation>%1, Stimme %2</translation>
    </message>
    <message>
        <source>no sound device open yet</source>
        <translation>noch kein Tongerät geöffnet</translation>
    </message>
    <message>
        <source>Playing %1</source>
        <translation>Es spielt %1</translation>
    </message>
    <message>
        <source>MIDI output: %1</source>
        <translation>MIDI-Ausgang: %1</translation>
    </message>
    <message>
        <source>MIDI input: %1</source>
        <translation>MIDI-Eingang: %1</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>Sinus</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Bar %1, beat %2: the end of the text, after %3 characters.</source>
        <translation>Takt %1, Schlag %2: das Ende des Textes, nach %3 Zeichen.</translation>
    </message>
    <message>
        <source>%1, sixteenth</source>
        <translation>%1, Sechzehntel</translation>
    </message>
    <message>
        <source>sixteenth rest</source>
        <translation>Sechzehntelpause</translation>
    </message>
    <message>
        <source>line break, thirty-second rest</source>
        <translation>Zeilenumbruch, Zweiunddreißigstelpause</translation>
    </message>
    <message>
        <source>%1, thirty-second rest</source>
        <translation>%1, Zweiunddreißigstelpause</translation>
    </message>
    <message>
        <source>Bar %1, beat %2: %3. Character %4 of %5.</source>
        <translation>Takt %1, Schlag %2: %3. Zeichen %4 von %5.</translation>
    </message>
</context>
<context>
    <name>ScoreWords</name>
    <message>
        <source>thirty-second</source>
        <translation>Zweiunddreißigstel</translation>
    </message>
    <message>
        <source>sixteenth</source>
        <translation>Sechzehntel</translation>
    </message>
    <message>
        <source>eighth</source>
        <translation>Achtel</translation>
    </message>
    <message>
        <source>quarter</source>
        <translation>Viertel</translation>
    </message>
    <message>
        <source>half</source>
        <translation>Halbe</translation>
    </message>
    <message>
        <source>whole</source>
        <translation>Ganze</translation>
    </message>
    <message>
        <source>whole-bar rest</source>
        <translation>Ganztaktpause</translation>
    </message>
    <message>
        <source>%1 rest</source>
        <translation>%1pause</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1, tied</source>
        <translation>%1, übergebunden</translation>
    </message>
    <message>
        <source>no key, 4/4</source>
        <translation>ohne Tonart, 4/4</translation>
    </message>
    <message>
        <source>key %1 minor, 4/4</source>
        <translation>%1-Moll, 4/4</translation>
    </message>
    <message>
        <source>key %1 major, 4/4</source>
        <translation>%1-Dur, 4/4</translation>
    </message>
    <message>
        <source>Bar %1: %2</source>
        <translation>Takt %1: %2</translation>
    </message>
</context>
<context>
    <name>FileMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>&amp;Zuletzt geöffnet</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Drucken …</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>The score could not be printed</source>
        <translation>Die Partitur konnte nicht gedruckt werden</translation>
    </message>
</context>
<context>
    <name>ModeMenu</name>
    <message>
        <source>Chromatic</source>
        <translation>Chromatisch</translation>
    </message>
    <message>
        <source>Whole Tone</source>
        <translation>Ganzton</translation>
    </message>
    <message>
        <source>Major</source>
        <translation>Dur</translation>
    </message>
    <message>
        <source>Minor</source>
        <translation>Moll</translation>
    </message>
    <message>
        <source>Harmonic minor</source>
        <translation>Harmonisch Moll</translation>
    </message>
    <message>
        <source>Word Based</source>
        <translation>Wortweise</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Modus</translation>
    </message>
</context>
<context>
    <name>Piece</name>
    <message>
        <source>Unsaved work cannot be kept for recovery in %1: %2.</source>
        <translation>Ungespeicherte Arbeit kann nicht zur Wiederherstellung in %1 aufbewahrt werden: %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be read: %2.</source>
        <translation>In %1 aufbewahrte ungespeicherte Arbeit kann nicht gelesen werden: %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be recovered: %2.</source>
        <translation>In %1 aufbewahrte ungespeicherte Arbeit kann nicht wiederhergestellt werden: %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be recovered: %2. It was moved to %1.unreadable.</source>
        <translation>In %1 aufbewahrte ungespeicherte Arbeit kann nicht wiederhergestellt werden: %2. Sie wurde nach %1.unreadable verschoben.</translation>
    </message>
    <message>
        <source>And %1 more in %2.</source>
        <translation>Und %1 weitere in %2.</translation>
    </message>
</context>
<context>
    <name>PlayMenu</name>
    <message>
        <source>&amp;Play!</source>
        <translation>&amp;Spielen</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>Los!</translation>
    </message>
    <message>
        <source>Stop!</source>
        <translation>Halt!</translation>
    </message>
    <message>
        <source>Record!</source>
        <translation>Aufnahme!</translation>
    </message>
    <message>
        <source>MIDI Output…</source>
        <translation>MIDI-Ausgang …</translation>
    </message>
    <message>
        <source>MIDI Input…</source>
        <translation>MIDI-Eingang …</translation>
    </message>
    <message>
        <source>&amp;Where Am I</source>
        <translation>Wo &amp;bin ich</translation>
    </message>
</context>
<context>
    <name>VoiceMenu</name>
    <message>
        <source>&amp;Voice</source>
        <translation>S&amp;timme</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>Sinus</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>More Instruments…</source>
        <translation>Weitere Instrumente …</translation>
    </message>
    <message>
        <source>SoundFont…</source>
        <translation>SoundFont …</translation>
    </message>
    <message>
        <source>Instruments need FluidSynth</source>
        <translation>Instrumente brauchen FluidSynth</translation>
    </message>
    <message>
        <source>No SoundFont is installed (fluid-soundfont-gm): choose one</source>
        <translation>Kein SoundFont installiert (fluid-soundfont-gm): einen wählen</translation>
    </message>
    <message>
        <source>The SoundFont could not be loaded.</source>
        <translation>Der SoundFont konnte nicht geladen werden.</translation>
    </message>
</context>
<context>
    <name>Web</name>
    <message>
        <source>Copy Link</source>
        <translation>Link kopieren</translation>
    </message>
    <message>
        <source>Link copied.</source>
        <translation>Link kopiert.</translation>
    </message>
    <message>
        <source>Melody</source>
        <translation>Melodie</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Spielt</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Nimmt auf</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Partitur</translation>
    </message>
    <message>
        <source>The file is too long to open.</source>
        <translation>Die Datei ist zu lang zum Öffnen.</translation>
    </message>
</context>
</TS>
