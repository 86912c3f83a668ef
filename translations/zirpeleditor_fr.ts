<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>AudioFile</name>
    <message>
        <source>%1 (*.%2)</source>
        <translation>%1 (*.%2)</translation>
    </message>
    <message>
        <source>sound files are written by libsndfile, which could not be loaded (the package libsndfile1)</source>
        <translation>les fichiers son sont écrits par libsndfile, qui n’a pas pu être chargée (le paquet libsndfile1)</translation>
    </message>
    <message>
        <source>the encoder failed</source>
        <translation>l’encodeur a échoué</translation>
    </message>
</context>
<context>
    <name>ExportFormat</name>
    <message>
        <source>MIDI file (*.mid)</source>
        <translation>Fichier MIDI (*.mid)</translation>
    </message>
    <message>
        <source>MusicXML score (*.musicxml)</source>
        <translation>Partition MusicXML (*.musicxml)</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>This file is longer than 32Kb</source>
        <translation>Ce fichier dépasse 32 Ko</translation>
    </message>
    <message>
        <source>File not saved</source>
        <translation>Fichier non enregistré</translation>
    </message>
    <message>
        <source>This text is longer than 32Kb: once saved, the file will not open again in this program.
Save it anyway?</source>
        <translation>Ce texte dépasse 32 Ko : une fois enregistré, ce programme ne pourra plus ouvrir le fichier.
L’enregistrer quand même ?</translation>
    </message>
    <message>
        <source>Cannot open %1: %2.</source>
        <translation>Impossible d’ouvrir %1 : %2.</translation>
    </message>
    <message>
        <source>%1 does not look like a text file: it holds bytes that are not text.
It is shown as text. Saving it unchanged keeps the file as it is; saving it after a change writes the text shown in place of those bytes.</source>
        <translation>%1 ne ressemble pas à un fichier texte : il contient des octets qui ne sont pas du texte.
Il est affiché comme du texte. L’enregistrer sans modification garde le fichier tel quel ; l’enregistrer après une modification écrit le texte affiché à la place de ces octets.</translation>
    </message>
    <message>
        <source>%1 was changed by another program since it was opened or saved here.
Saving replaces that change with this text. Save it anyway?</source>
        <translation>%1 a été modifié par un autre programme depuis qu’il a été ouvert ou enregistré ici.
Enregistrer remplace cette modification par ce texte. L’enregistrer quand même ?</translation>
    </message>
</context>
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Keyboard Map</source>
        <translation>Plan du &amp;clavier</translation>
    </message>
    <message>
        <source>&amp;Shortcuts</source>
        <translation>&amp;Raccourcis</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>À &amp;propos</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Raccourcis</translation>
    </message>
    <message>
        <source>About Zirpel!</source>
        <translation>À propos de Zirpel!</translation>
    </message>
    <message>
        <source>Zirpel! %1

A text box in which every letter is a note.

Plays through: %2

MIT License. Copyright (c) 2026 zirpeleditor developers.</source>
        <translation>Zirpel! %1

Une zone de texte où chaque lettre est une note.

Joue par : %2

Licence MIT. Copyright (c) 2026 zirpeleditor developers.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;ide</translation>
    </message>
</context>
<context>
    <name>InstrumentDialog</name>
    <message>
        <source>More Instruments</source>
        <translation>Autres instruments</translation>
    </message>
    <message>
        <source>Loading the SoundFont…</source>
        <translation>Chargement de la SoundFont…</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtrer</translation>
    </message>
    <message>
        <source>%1 instruments</source>
        <translation>%1 instruments</translation>
    </message>
</context>
<context>
    <name>Instruments</name>
    <message>
        <source>Piano</source>
        <translation>Piano</translation>
    </message>
    <message>
        <source>Harpsichord</source>
        <translation>Clavecin</translation>
    </message>
    <message>
        <source>Music Box</source>
        <translation>Boîte à musique</translation>
    </message>
    <message>
        <source>Vibraphone</source>
        <translation>Vibraphone</translation>
    </message>
    <message>
        <source>Marimba</source>
        <translation>Marimba</translation>
    </message>
    <message>
        <source>Church Organ</source>
        <translation>Orgue d’église</translation>
    </message>
    <message>
        <source>Nylon Guitar</source>
        <translation>Guitare classique</translation>
    </message>
    <message>
        <source>Violin</source>
        <translation>Violon</translation>
    </message>
    <message>
        <source>Trumpet</source>
        <translation>Trompette</translation>
    </message>
    <message>
        <source>Flute</source>
        <translation>Flûte</translation>
    </message>
</context>
<context>
    <name>KeyboardMapWindow</name>
    <message>
        <source>Keyboard Map</source>
        <translation>Plan du clavier</translation>
    </message>
    <message>
        <source>Keyboard map</source>
        <translation>Plan du clavier</translation>
    </message>
    <message>
        <source>The letter keys and the notes they play in the current mode</source>
        <translation>Les touches des lettres et les notes qu’elles jouent dans le mode choisi</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>%1: %2, %3 Hz</source>
        <translation>%1 : %2, %3 Hz</translation>
    </message>
</context>
<context>
    <name>MenuDescriptions</name>
    <message>
        <source>Open, save, export and print the text</source>
        <translation>Ouvrir, enregistrer, exporter et imprimer le texte</translation>
    </message>
    <message>
        <source>Opens a text file, asking first whether to save a changed text</source>
        <translation>Ouvre un fichier texte, en demandant d’abord s’il faut enregistrer un texte modifié</translation>
    </message>
    <message>
        <source>Opens one of the files opened or saved lately</source>
        <translation>Ouvre l’un des fichiers ouverts ou enregistrés récemment</translation>
    </message>
    <message>
        <source>Forgets the files opened lately</source>
        <translation>Oublie les fichiers ouverts récemment</translation>
    </message>
    <message>
        <source>Saves the text in its file, asking for a name the first time</source>
        <translation>Enregistre le texte dans son fichier, en demandant un nom la première fois</translation>
    </message>
    <message>
        <source>Saves the text in a file of a new name</source>
        <translation>Enregistre le texte dans un fichier d’un nouveau nom</translation>
    </message>
    <message>
        <source>Writes the tune into a sound, MIDI, MusicXML or PDF file</source>
        <translation>Écrit la mélodie dans un fichier son, MIDI, MusicXML ou PDF</translation>
    </message>
    <message>
        <source>Prints the score of the text</source>
        <translation>Imprime la partition du texte</translation>
    </message>
    <message>
        <source>Empties the text; Undo brings it back</source>
        <translation>Vide le texte ; Annuler le fait revenir</translation>
    </message>
    <message>
        <source>Ends the program, asking first whether to save a changed text</source>
        <translation>Quitte le programme, en demandant d’abord s’il faut enregistrer un texte modifié</translation>
    </message>
    <message>
        <source>The scale the letters play</source>
        <translation>La gamme que jouent les lettres</translation>
    </message>
    <message>
        <source>Each letter a semitone above the one before it</source>
        <translation>Chaque lettre un demi-ton au-dessus de la précédente</translation>
    </message>
    <message>
        <source>Each letter a whole tone above the one before it</source>
        <translation>Chaque lettre un ton au-dessus de la précédente</translation>
    </message>
    <message>
        <source>The letters play the major scale</source>
        <translation>Les lettres jouent la gamme majeure</translation>
    </message>
    <message>
        <source>The letters play the natural minor scale</source>
        <translation>Les lettres jouent la gamme mineure naturelle</translation>
    </message>
    <message>
        <source>The letters play the minor scale with its raised seventh</source>
        <translation>Les lettres jouent la gamme mineure avec sa septième haussée</translation>
    </message>
    <message>
        <source>Keeps the scale chosen before it</source>
        <translation>Garde la gamme choisie avant</translation>
    </message>
    <message>
        <source>What every note sounds like</source>
        <translation>Le son de chaque note</translation>
    </message>
    <message>
        <source>A smooth tone, the program&apos;s own</source>
        <translation>Un son doux, celui du programme</translation>
    </message>
    <message>
        <source>A bright tone, like a computer&apos;s speaker</source>
        <translation>Un son brillant, comme le haut-parleur d’un ordinateur</translation>
    </message>
    <message>
        <source>Chooses any instrument of the SoundFont</source>
        <translation>Choisit n’importe quel instrument de la SoundFont</translation>
    </message>
    <message>
        <source>Chooses the SoundFont file the instruments come from</source>
        <translation>Choisit le fichier SoundFont d’où viennent les instruments</translation>
    </message>
    <message>
        <source>Instruments play once FluidSynth is installed</source>
        <translation>Les instruments jouent une fois FluidSynth installé</translation>
    </message>
    <message>
        <source>Play the text, record into it, and practise</source>
        <translation>Jouer le texte, y enregistrer et s’exercer</translation>
    </message>
    <message>
        <source>Plays the whole text</source>
        <translation>Joue tout le texte</translation>
    </message>
    <message>
        <source>Ends playing and recording</source>
        <translation>Arrête la lecture et l’enregistrement</translation>
    </message>
    <message>
        <source>Adds the letter held, or a space, to the end of the text at every step</source>
        <translation>Ajoute à chaque pas la lettre tenue, ou une espace, à la fin du texte</translation>
    </message>
    <message>
        <source>Sends the notes played to a MIDI port</source>
        <translation>Envoie les notes jouées à un port MIDI</translation>
    </message>
    <message>
        <source>Plays the notes coming in from a MIDI port</source>
        <translation>Joue les notes qui arrivent d’un port MIDI</translation>
    </message>
    <message>
        <source>Plays from the caret to the end, or the selection</source>
        <translation>Joue du curseur jusqu’à la fin, ou la sélection</translation>
    </message>
    <message>
        <source>Go! starts again when it reaches the end</source>
        <translation>Jouer ! recommence quand il arrive à la fin</translation>
    </message>
    <message>
        <source>A click on every beat during Go! and Record!</source>
        <translation>Un clic à chaque temps pendant Jouer ! et Enregistrer !</translation>
    </message>
    <message>
        <source>Chooses the pace, from 25 to 400 percent</source>
        <translation>Choisit l’allure, de 25 à 400 pour cent</translation>
    </message>
    <message>
        <source>Plays 5 percent faster</source>
        <translation>Joue 5 pour cent plus vite</translation>
    </message>
    <message>
        <source>Plays 5 percent slower</source>
        <translation>Joue 5 pour cent plus lentement</translation>
    </message>
    <message>
        <source>Moves every note by up to twelve semitones</source>
        <translation>Déplace chaque note de jusqu’à douze demi-tons</translation>
    </message>
    <message>
        <source>Moves every note an octave up</source>
        <translation>Monte chaque note d’une octave</translation>
    </message>
    <message>
        <source>Moves every note an octave down</source>
        <translation>Descend chaque note d’une octave</translation>
    </message>
    <message>
        <source>The score, the size of the text and the colours</source>
        <translation>La partition, la taille du texte et les couleurs</translation>
    </message>
    <message>
        <source>Shows the text as notes on a staff in a window of its own</source>
        <translation>Montre le texte en notes sur une portée dans une fenêtre à part</translation>
    </message>
    <message>
        <source>Makes the text larger</source>
        <translation>Agrandit le texte</translation>
    </message>
    <message>
        <source>Makes the text smaller</source>
        <translation>Rapetisse le texte</translation>
    </message>
    <message>
        <source>Shows the text at its actual size</source>
        <translation>Montre le texte à sa taille réelle</translation>
    </message>
    <message>
        <source>The colours of the window</source>
        <translation>Les couleurs de la fenêtre</translation>
    </message>
    <message>
        <source>The desktop&apos;s colours, made readable</source>
        <translation>Les couleurs du bureau, rendues lisibles</translation>
    </message>
    <message>
        <source>Dark text on a light background</source>
        <translation>Texte foncé sur fond clair</translation>
    </message>
    <message>
        <source>Light text on a dark background</source>
        <translation>Texte clair sur fond foncé</translation>
    </message>
    <message>
        <source>The keyboard map, the shortcuts and the version</source>
        <translation>Le plan du clavier, les raccourcis et la version</translation>
    </message>
    <message>
        <source>Shows which note each letter key plays</source>
        <translation>Montre quelle note joue chaque touche de lettre</translation>
    </message>
    <message>
        <source>Lists every command&apos;s keys</source>
        <translation>Liste les touches de chaque commande</translation>
    </message>
    <message>
        <source>The version, the licence, the sound system and the voice</source>
        <translation>La version, la licence, le système de son et la voix</translation>
    </message>
    <message>
        <source>Plays every note on this instrument of the SoundFont</source>
        <translation>Joue chaque note sur cet instrument de la SoundFont</translation>
    </message>
    <message>
        <source>Opens this file again</source>
        <translation>Ouvre de nouveau ce fichier</translation>
    </message>
    <message>
        <source>The caret moves to each note as Go! plays it</source>
        <translation>Le curseur suit chaque note que Jouer ! joue</translation>
    </message>
    <message>
        <source>Says the bar, the beat and the note of the caret, or of the note playing</source>
        <translation>Dit la mesure, le temps et la note du curseur, ou de la note jouée</translation>
    </message>
    <message>
        <source>The names notes are given</source>
        <translation>Les noms donnés aux notes</translation>
    </message>
    <message>
        <source>Note names as your language gives them</source>
        <translation>Les noms des notes de votre langue</translation>
    </message>
    <message>
        <source>Note names in letters, B before C</source>
        <translation>Noms des notes en lettres, B avant C</translation>
    </message>
    <message>
        <source>Note names in letters, H before C and B for B flat</source>
        <translation>Noms des notes en lettres, H avant C et B pour si bémol</translation>
    </message>
    <message>
        <source>Note names in French solfège</source>
        <translation>Noms des notes en solfège français</translation>
    </message>
    <message>
        <source>Note names in Spanish solfège</source>
        <translation>Noms des notes en solfège espagnol</translation>
    </message>
    <message>
        <source>Note names in Italian solfège</source>
        <translation>Noms des notes en solfège italien</translation>
    </message>
    <message>
        <source>Moves the keys to the score, bar by bar and note by note; F6 comes back</source>
        <translation>Porte le clavier sur la partition, mesure par mesure et note par note ; F6 revient</translation>
    </message>
</context>
<context>
    <name>MidiDialog</name>
    <message>
        <source>(none: other programs connect to zirpeleditor:out)</source>
        <translation>(aucun : d’autres programmes se connectent à zirpeleditor:out)</translation>
    </message>
    <message>
        <source>(none: other programs connect to zirpeleditor-in:in)</source>
        <translation>(aucun : d’autres programmes se connectent à zirpeleditor-in:in)</translation>
    </message>
    <message>
        <source>MIDI</source>
        <translation>MIDI</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Sortie</translation>
    </message>
    <message>
        <source>Send every note played to MIDI</source>
        <translation>Envoyer chaque note jouée en MIDI</translation>
    </message>
    <message>
        <source>MIDI only: no sound of its own</source>
        <translation>MIDI seulement : pas de son propre</translation>
    </message>
    <message>
        <source>Connect to:</source>
        <translation>Connecter à :</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Canal :</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Play the letters of the notes that come in</source>
        <translation>Jouer les lettres des notes reçues</translation>
    </message>
    <message>
        <source>Connect from:</source>
        <translation>Connecter depuis :</translation>
    </message>
</context>
<context>
    <name>MidiFile</name>
    <message>
        <source>cannot write to standard output</source>
        <translation>impossible d’écrire sur la sortie standard</translation>
    </message>
</context>
<context>
    <name>PracticeMenu</name>
    <message>
        <source>Go! from &amp;Caret</source>
        <translation>Jouer depuis le &amp;curseur</translation>
    </message>
    <message>
        <source>&amp;Loop</source>
        <translation>&amp;Boucle</translation>
    </message>
    <message>
        <source>&amp;Metronome</source>
        <translation>&amp;Métronome</translation>
    </message>
    <message>
        <source>&amp;Faster</source>
        <translation>Plus &amp;vite</translation>
    </message>
    <message>
        <source>&amp;Slower</source>
        <translation>Plus &amp;lent</translation>
    </message>
    <message>
        <source>Octave &amp;Up</source>
        <translation>Octave au-&amp;dessus</translation>
    </message>
    <message>
        <source>Octave &amp;Down</source>
        <translation>Octave au-de&amp;ssous</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Tempo in percent (100: a letter lasts 100 ms):</source>
        <translation>Tempo en pour cent (100 : une lettre dure 100 ms) :</translation>
    </message>
    <message>
        <source>Transpose</source>
        <translation>Transposer</translation>
    </message>
    <message>
        <source>Semitones every note is moved by:</source>
        <translation>Demi-tons dont chaque note est décalée :</translation>
    </message>
    <message>
        <source>&amp;Tempo (%1 %)…</source>
        <translation>&amp;Tempo (%1 %)…</translation>
    </message>
    <message>
        <source>T&amp;ranspose (%1)…</source>
        <translation>T&amp;ransposer (%1)…</translation>
    </message>
    <message>
        <source>Caret &amp;Follows Go!</source>
        <translation>Le curseur suit &amp;Jouer !</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>The text has been changed since it was last saved.</source>
        <translation>Le texte a été modifié depuis son dernier enregistrement.</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>Voulez-vous enregistrer vos modifications ?</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>SoundFont</source>
        <translation>SoundFont</translation>
    </message>
    <message>
        <source>SoundFonts (*.sf2 *.sf3);;All files (*)</source>
        <translation>SoundFonts (*.sf2 *.sf3);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Unsaved work on %1 was kept at %2, when the program last ended without saving it.</source>
        <translation>Un travail non enregistré sur %1 a été conservé à %2, quand le programme s’est terminé sans l’enregistrer.</translation>
    </message>
    <message>
        <source>Recover it now, discard it, or decide the next time?</source>
        <translation>Le récupérer maintenant, l’abandonner ou décider la prochaine fois ?</translation>
    </message>
    <message>
        <source>&amp;Recover</source>
        <translation>&amp;Récupérer</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Abandonner</translation>
    </message>
    <message>
        <source>&amp;Later</source>
        <translation>Plus &amp;tard</translation>
    </message>
    <message>
        <source>Unsaved work on %1 texts was kept when the program last ended without saving it. Recover one of them now, discard them all, or decide the next time?</source>
        <translation>Un travail non enregistré sur %1 textes a été conservé quand le programme s’est terminé sans l’enregistrer. En récupérer un maintenant, tout abandonner ou décider la prochaine fois ?</translation>
    </message>
    <message>
        <source>Unsaved work kept</source>
        <translation>Travail non enregistré conservé</translation>
    </message>
    <message>
        <source>%1, kept at %2</source>
        <translation>%1, conservé à %2</translation>
    </message>
    <message>
        <source>&amp;Discard All</source>
        <translation>Tout &amp;abandonner</translation>
    </message>
    <message>
        <source>an untitled text</source>
        <translation>un texte sans titre</translation>
    </message>
    <message>
        <source>Print Score</source>
        <translation>Imprimer la partition</translation>
    </message>
</context>
<context>
    <name>ScorePrint</name>
    <message>
        <source>PDF score (*.pdf)</source>
        <translation>Partition PDF (*.pdf)</translation>
    </message>
    <message>
        <source>the score could not be drawn</source>
        <translation>la partition n’a pas pu être dessinée</translation>
    </message>
</context>
<context>
    <name>ScoreView</name>
    <message>
        <source>Score</source>
        <translation>Partition</translation>
    </message>
    <message>
        <source>The text as notes on a staff, as Go! plays it</source>
        <translation>Le texte en notes sur une portée, tel que Jouer ! le joue</translation>
    </message>
    <message>
        <source>Bars</source>
        <translation>Mesures</translation>
    </message>
</context>
<context>
    <name>Snapshot</name>
    <message>
        <source>it is empty</source>
        <translation>il est vide</translation>
    </message>
    <message>
        <source>it is not a copy of work made by this program</source>
        <translation>ce n’est pas une copie d’un travail fait par ce programme</translation>
    </message>
    <message>
        <source>it was kept by a newer version of this program</source>
        <translation>il a été conservé par une version plus récente de ce programme</translation>
    </message>
    <message>
        <source>it is cut short</source>
        <translation>il est tronqué</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>il est endommagé</translation>
    </message>
</context>
<context>
    <name>SnapshotStore</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>le dossier %1 ne peut pas être créé</translation>
    </message>
    <message>
        <source>the folder %1 cannot be written</source>
        <translation>le dossier %1 n’est pas accessible en écriture</translation>
    </message>
</context>
<context>
    <name>TextFile</name>
    <message>
        <source>there is no such file</source>
        <translation>ce fichier n’existe pas</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>ce n’est pas un fichier ordinaire</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>aucun nom de fichier</translation>
    </message>
    <message>
        <source>not a writable file</source>
        <translation>fichier non accessible en écriture</translation>
    </message>
</context>
<context>
    <name>ViewMenu</name>
    <message>
        <source>Zoom &amp;In</source>
        <translation>Zoom &amp;avant</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>Zoom a&amp;rrière</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>Ta&amp;ille réelle</translation>
    </message>
    <message>
        <source>&amp;Theme</source>
        <translation>&amp;Thème</translation>
    </message>
    <message>
        <source>&amp;System</source>
        <translation>&amp;Système</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Clair</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>S&amp;ombre</translation>
    </message>
    <message>
        <source>&amp;Score</source>
        <translation>&amp;Partition</translation>
    </message>
    <message>
        <source>Note &amp;Names</source>
        <translation>&amp;Noms des notes</translation>
    </message>
    <message>
        <source>As the &amp;Language</source>
        <translation>Selon la &amp;langue</translation>
    </message>
    <message>
        <source>&amp;English (C D E F G A B)</source>
        <translation>&amp;Anglais (C D E F G A B)</translation>
    </message>
    <message>
        <source>&amp;German (C D E F G A H)</source>
        <translation>Allema&amp;nd (C D E F G A H)</translation>
    </message>
    <message>
        <source>&amp;French (do ré mi fa sol la si)</source>
        <translation>&amp;Français (do ré mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Spanish (do re mi fa sol la si)</source>
        <translation>&amp;Espagnol (do re mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Italian (do re mi fa sol la si)</source>
        <translation>&amp;Italien (do re mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Go to Score</source>
        <translation>A&amp;ller à la partition</translation>
    </message>
    <message>
        <source>Vie&amp;w</source>
        <translation>&amp;Affichage</translation>
    </message>
</context>
<context>
    <name>VoiceChoice</name>
    <message>
        <source>No SoundFont is installed: install fluid-soundfont-gm, or choose one with Voice ▸ SoundFont…</source>
        <translation>Aucune SoundFont n’est installée : installez fluid-soundfont-gm, ou choisissez-en une avec Voix ▸ SoundFont…</translation>
    </message>
</context>
<context>
    <name>Zirpel</name>
    <message>
        <source>%1, keys %2 ms ahead</source>
        <translation>%1, touches %2 ms d’avance</translation>
    </message>
    <message>
        <source>Melody</source>
        <translation>Mélodie</translation>
    </message>
    <message>
        <source>Every letter is a note; type to play, Go! plays the text</source>
        <translation>Chaque lettre est une note : taper joue, Jouer ! joue le texte</translation>
    </message>
    <message>
        <source>%1, voice %2</source>
        <translation>%1, voix %2</translation>
    </message>
    <message>
        <source>no sound device open yet</source>
        <translation>aucun périphérique audio encore ouvert</translation>
    </message>
    <message>
        <source>Playing %1</source>
        <translation>Joue %1</translation>
    </message>
    <message>
        <source>MIDI output: %1</source>
        <translation>Sortie MIDI : %1</translation>
    </message>
    <message>
        <source>MIDI input: %1</source>
        <translation>Entrée MIDI : %1</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>Sinus</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Carré</translation>
    </message>
    <message>
        <source>Bar %1, beat %2: the end of the text, after %3 characters.</source>
        <translation>Mesure %1, temps %2 : la fin du texte, après %3 caractères.</translation>
    </message>
    <message>
        <source>%1, sixteenth</source>
        <translation>%1, double croche</translation>
    </message>
    <message>
        <source>sixteenth rest</source>
        <translation>quart de soupir</translation>
    </message>
    <message>
        <source>line break, thirty-second rest</source>
        <translation>saut de ligne, huitième de soupir</translation>
    </message>
    <message>
        <source>%1, thirty-second rest</source>
        <translation>%1, huitième de soupir</translation>
    </message>
    <message>
        <source>Bar %1, beat %2: %3. Character %4 of %5.</source>
        <translation>Mesure %1, temps %2 : %3. Caractère %4 sur %5.</translation>
    </message>
</context>
<context>
    <name>ScoreWords</name>
    <message>
        <source>thirty-second</source>
        <translation>triple croche</translation>
    </message>
    <message>
        <source>sixteenth</source>
        <translation>double croche</translation>
    </message>
    <message>
        <source>eighth</source>
        <translation>croche</translation>
    </message>
    <message>
        <source>quarter</source>
        <translation>noire</translation>
    </message>
    <message>
        <source>half</source>
        <translation>blanche</translation>
    </message>
    <message>
        <source>whole</source>
        <translation>ronde</translation>
    </message>
    <message>
        <source>whole-bar rest</source>
        <translation>pause d’une mesure</translation>
    </message>
    <message>
        <source>%1 rest</source>
        <translation>silence de %1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1, tied</source>
        <translation>%1, liée</translation>
    </message>
    <message>
        <source>no key, 4/4</source>
        <translation>sans tonalité, 4/4</translation>
    </message>
    <message>
        <source>key %1 minor, 4/4</source>
        <translation>tonalité de %1 mineur, 4/4</translation>
    </message>
    <message>
        <source>key %1 major, 4/4</source>
        <translation>tonalité de %1 majeur, 4/4</translation>
    </message>
    <message>
        <source>Bar %1: %2</source>
        <translation>Mesure %1 : %2</translation>
    </message>
</context>
<context>
    <name>FileMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Fichier</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Ouvrir un fichier &amp;récent</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exporter…</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Imprimer…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Effacer</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>The score could not be printed</source>
        <translation>La partition n’a pas pu être imprimée</translation>
    </message>
</context>
<context>
    <name>ModeMenu</name>
    <message>
        <source>Chromatic</source>
        <translation>Chromatique</translation>
    </message>
    <message>
        <source>Whole Tone</source>
        <translation>Par tons</translation>
    </message>
    <message>
        <source>Major</source>
        <translation>Majeur</translation>
    </message>
    <message>
        <source>Minor</source>
        <translation>Mineur</translation>
    </message>
    <message>
        <source>Harmonic minor</source>
        <translation>Mineur harmonique</translation>
    </message>
    <message>
        <source>Word Based</source>
        <translation>Par mots</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Mode</translation>
    </message>
</context>
<context>
    <name>Piece</name>
    <message>
        <source>Unsaved work cannot be kept for recovery in %1: %2.</source>
        <translation>Le travail non enregistré ne peut pas être conservé pour récupération dans %1 : %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be read: %2.</source>
        <translation>Le travail non enregistré conservé dans %1 ne peut pas être lu : %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be recovered: %2.</source>
        <translation>Le travail non enregistré conservé dans %1 ne peut pas être récupéré : %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be recovered: %2. It was moved to %1.unreadable.</source>
        <translation>Le travail non enregistré conservé dans %1 ne peut pas être récupéré : %2. Il a été déplacé vers %1.unreadable.</translation>
    </message>
    <message>
        <source>And %1 more in %2.</source>
        <translation>Et %1 de plus dans %2.</translation>
    </message>
</context>
<context>
    <name>PlayMenu</name>
    <message>
        <source>&amp;Play!</source>
        <translation>&amp;Lecture</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>Jouer !</translation>
    </message>
    <message>
        <source>Stop!</source>
        <translation>Arrêt !</translation>
    </message>
    <message>
        <source>Record!</source>
        <translation>Enregistrer !</translation>
    </message>
    <message>
        <source>MIDI Output…</source>
        <translation>Sortie MIDI…</translation>
    </message>
    <message>
        <source>MIDI Input…</source>
        <translation>Entrée MIDI…</translation>
    </message>
    <message>
        <source>&amp;Where Am I</source>
        <translation>&amp;Où suis-je</translation>
    </message>
</context>
<context>
    <name>VoiceMenu</name>
    <message>
        <source>&amp;Voice</source>
        <translation>&amp;Voix</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>Sinus</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Carré</translation>
    </message>
    <message>
        <source>More Instruments…</source>
        <translation>Autres instruments…</translation>
    </message>
    <message>
        <source>SoundFont…</source>
        <translation>SoundFont…</translation>
    </message>
    <message>
        <source>Instruments need FluidSynth</source>
        <translation>Les instruments nécessitent FluidSynth</translation>
    </message>
    <message>
        <source>No SoundFont is installed (fluid-soundfont-gm): choose one</source>
        <translation>Aucune SoundFont installée (fluid-soundfont-gm) : en choisir une</translation>
    </message>
    <message>
        <source>The SoundFont could not be loaded.</source>
        <translation>La SoundFont n’a pas pu être chargée.</translation>
    </message>
</context>
<context>
    <name>Web</name>
    <message>
        <source>Copy Link</source>
        <translation>Copier le lien</translation>
    </message>
    <message>
        <source>Link copied.</source>
        <translation>Lien copié.</translation>
    </message>
    <message>
        <source>Melody</source>
        <translation>Mélodie</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Enregistrement</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Partition</translation>
    </message>
    <message>
        <source>The file is too long to open.</source>
        <translation>Le fichier est trop long pour être ouvert.</translation>
    </message>
</context>
</TS>
