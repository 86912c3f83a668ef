<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="en">
<context>
    <name>AudioFile</name>
    <message>
        <source>%1 (*.%2)</source>
        <translation>%1 (*.%2)</translation>
    </message>
    <message>
        <source>sound files are written by libsndfile, which could not be loaded (the package libsndfile1)</source>
        <translation>los archivos de sonido los escribe libsndfile, que no se pudo cargar (el paquete libsndfile1)</translation>
    </message>
    <message>
        <source>the encoder failed</source>
        <translation>el codificador ha fallado</translation>
    </message>
</context>
<context>
    <name>ExportFormat</name>
    <message>
        <source>MIDI file (*.mid)</source>
        <translation>Archivo MIDI (*.mid)</translation>
    </message>
    <message>
        <source>MusicXML score (*.musicxml)</source>
        <translation>Partitura MusicXML (*.musicxml)</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>This file is longer than 32Kb</source>
        <translation>Este archivo ocupa más de 32 KB</translation>
    </message>
    <message>
        <source>File not saved</source>
        <translation>Archivo no guardado</translation>
    </message>
    <message>
        <source>This text is longer than 32Kb: once saved, the file will not open again in this program.
Save it anyway?</source>
        <translation>Este texto ocupa más de 32 KB: una vez guardado, este programa no volverá a abrir el archivo.
¿Guardarlo de todos modos?</translation>
    </message>
    <message>
        <source>Cannot open %1: %2.</source>
        <translation>No se puede abrir %1: %2.</translation>
    </message>
    <message>
        <source>%1 does not look like a text file: it holds bytes that are not text.
It is shown as text. Saving it unchanged keeps the file as it is; saving it after a change writes the text shown in place of those bytes.</source>
        <translation>%1 no parece un archivo de texto: contiene bytes que no son texto.
Se muestra como texto. Guardarlo sin cambios conserva el archivo tal cual; guardarlo tras un cambio escribe el texto mostrado en lugar de esos bytes.</translation>
    </message>
    <message>
        <source>%1 was changed by another program since it was opened or saved here.
Saving replaces that change with this text. Save it anyway?</source>
        <translation>Otro programa ha cambiado %1 desde que se abrió o guardó aquí.
Guardar reemplaza ese cambio con este texto. ¿Guardarlo de todos modos?</translation>
    </message>
</context>
<context>
    <name>HelpMenu</name>
    <message>
        <source>&amp;Keyboard Map</source>
        <translation>&amp;Mapa del teclado</translation>
    </message>
    <message>
        <source>&amp;Shortcuts</source>
        <translation>&amp;Atajos</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Acerca &amp;de</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Atajos</translation>
    </message>
    <message>
        <source>About Zirpel!</source>
        <translation>Acerca de Zirpel!</translation>
    </message>
    <message>
        <source>Zirpel! %1

A text box in which every letter is a note.

Plays through: %2

MIT License. Copyright (c) 2026 zirpeleditor developers.</source>
        <translation>Zirpel! %1

Un cuadro de texto en el que cada letra es una nota.

Suena por: %2

Licencia MIT. Copyright (c) 2026 zirpeleditor developers.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
    </message>
</context>
<context>
    <name>InstrumentDialog</name>
    <message>
        <source>More Instruments</source>
        <translation>Más instrumentos</translation>
    </message>
    <message>
        <source>Loading the SoundFont…</source>
        <translation>Cargando la SoundFont…</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtrar</translation>
    </message>
    <message>
        <source>%1 instruments</source>
        <translation>%1 instrumentos</translation>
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
        <translation>Clave</translation>
    </message>
    <message>
        <source>Music Box</source>
        <translation>Caja de música</translation>
    </message>
    <message>
        <source>Vibraphone</source>
        <translation>Vibráfono</translation>
    </message>
    <message>
        <source>Marimba</source>
        <translation>Marimba</translation>
    </message>
    <message>
        <source>Church Organ</source>
        <translation>Órgano de iglesia</translation>
    </message>
    <message>
        <source>Nylon Guitar</source>
        <translation>Guitarra clásica</translation>
    </message>
    <message>
        <source>Violin</source>
        <translation>Violín</translation>
    </message>
    <message>
        <source>Trumpet</source>
        <translation>Trompeta</translation>
    </message>
    <message>
        <source>Flute</source>
        <translation>Flauta</translation>
    </message>
</context>
<context>
    <name>KeyboardMapWindow</name>
    <message>
        <source>Keyboard Map</source>
        <translation>Mapa del teclado</translation>
    </message>
    <message>
        <source>Keyboard map</source>
        <translation>Mapa del teclado</translation>
    </message>
    <message>
        <source>The letter keys and the notes they play in the current mode</source>
        <translation>Las teclas de letras y las notas que tocan en el modo elegido</translation>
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
        <translation>Abrir, guardar, exportar e imprimir el texto</translation>
    </message>
    <message>
        <source>Opens a text file, asking first whether to save a changed text</source>
        <translation>Abre un archivo de texto, preguntando antes si guardar un texto modificado</translation>
    </message>
    <message>
        <source>Opens one of the files opened or saved lately</source>
        <translation>Abre uno de los archivos abiertos o guardados hace poco</translation>
    </message>
    <message>
        <source>Forgets the files opened lately</source>
        <translation>Olvida los archivos abiertos hace poco</translation>
    </message>
    <message>
        <source>Saves the text in its file, asking for a name the first time</source>
        <translation>Guarda el texto en su archivo, pidiendo un nombre la primera vez</translation>
    </message>
    <message>
        <source>Saves the text in a file of a new name</source>
        <translation>Guarda el texto en un archivo de nombre nuevo</translation>
    </message>
    <message>
        <source>Writes the tune into a sound, MIDI, MusicXML or PDF file</source>
        <translation>Escribe la melodía en un archivo de sonido, MIDI, MusicXML o PDF</translation>
    </message>
    <message>
        <source>Prints the score of the text</source>
        <translation>Imprime la partitura del texto</translation>
    </message>
    <message>
        <source>Empties the text; Undo brings it back</source>
        <translation>Vacía el texto; Deshacer lo recupera</translation>
    </message>
    <message>
        <source>Ends the program, asking first whether to save a changed text</source>
        <translation>Cierra el programa, preguntando antes si guardar un texto modificado</translation>
    </message>
    <message>
        <source>The scale the letters play</source>
        <translation>La escala que tocan las letras</translation>
    </message>
    <message>
        <source>Each letter a semitone above the one before it</source>
        <translation>Cada letra un semitono por encima de la anterior</translation>
    </message>
    <message>
        <source>Each letter a whole tone above the one before it</source>
        <translation>Cada letra un tono por encima de la anterior</translation>
    </message>
    <message>
        <source>The letters play the major scale</source>
        <translation>Las letras tocan la escala mayor</translation>
    </message>
    <message>
        <source>The letters play the natural minor scale</source>
        <translation>Las letras tocan la escala menor natural</translation>
    </message>
    <message>
        <source>The letters play the minor scale with its raised seventh</source>
        <translation>Las letras tocan la escala menor con la séptima elevada</translation>
    </message>
    <message>
        <source>Keeps the scale chosen before it</source>
        <translation>Mantiene la escala elegida antes</translation>
    </message>
    <message>
        <source>What every note sounds like</source>
        <translation>Cómo suena cada nota</translation>
    </message>
    <message>
        <source>A smooth tone, the program&apos;s own</source>
        <translation>Un tono suave, el propio del programa</translation>
    </message>
    <message>
        <source>A bright tone, like a computer&apos;s speaker</source>
        <translation>Un tono brillante, como el altavoz de un ordenador</translation>
    </message>
    <message>
        <source>Chooses any instrument of the SoundFont</source>
        <translation>Elige cualquier instrumento de la SoundFont</translation>
    </message>
    <message>
        <source>Chooses the SoundFont file the instruments come from</source>
        <translation>Elige el archivo SoundFont del que vienen los instrumentos</translation>
    </message>
    <message>
        <source>Instruments play once FluidSynth is installed</source>
        <translation>Los instrumentos tocan una vez instalado FluidSynth</translation>
    </message>
    <message>
        <source>Play the text, record into it, and practise</source>
        <translation>Tocar el texto, grabar en él y practicar</translation>
    </message>
    <message>
        <source>Plays the whole text</source>
        <translation>Toca todo el texto</translation>
    </message>
    <message>
        <source>Ends playing and recording</source>
        <translation>Detiene la reproducción y la grabación</translation>
    </message>
    <message>
        <source>Adds the letter held, or a space, to the end of the text at every step</source>
        <translation>Añade en cada paso la letra pulsada, o un espacio, al final del texto</translation>
    </message>
    <message>
        <source>Sends the notes played to a MIDI port</source>
        <translation>Envía las notas tocadas a un puerto MIDI</translation>
    </message>
    <message>
        <source>Plays the notes coming in from a MIDI port</source>
        <translation>Toca las notas que llegan de un puerto MIDI</translation>
    </message>
    <message>
        <source>Plays from the caret to the end, or the selection</source>
        <translation>Toca desde el cursor hasta el final, o la selección</translation>
    </message>
    <message>
        <source>Go! starts again when it reaches the end</source>
        <translation>¡Adelante! vuelve a empezar al llegar al final</translation>
    </message>
    <message>
        <source>A click on every beat during Go! and Record!</source>
        <translation>Un clic en cada tiempo durante ¡Adelante! y ¡Grabar!</translation>
    </message>
    <message>
        <source>Chooses the pace, from 25 to 400 percent</source>
        <translation>Elige el ritmo, de 25 a 400 por ciento</translation>
    </message>
    <message>
        <source>Plays 5 percent faster</source>
        <translation>Toca un 5 por ciento más rápido</translation>
    </message>
    <message>
        <source>Plays 5 percent slower</source>
        <translation>Toca un 5 por ciento más despacio</translation>
    </message>
    <message>
        <source>Moves every note by up to twelve semitones</source>
        <translation>Mueve cada nota hasta doce semitonos</translation>
    </message>
    <message>
        <source>Moves every note an octave up</source>
        <translation>Sube cada nota una octava</translation>
    </message>
    <message>
        <source>Moves every note an octave down</source>
        <translation>Baja cada nota una octava</translation>
    </message>
    <message>
        <source>The score, the size of the text and the colours</source>
        <translation>La partitura, el tamaño del texto y los colores</translation>
    </message>
    <message>
        <source>Shows the text as notes on a staff in a window of its own</source>
        <translation>Muestra el texto como notas en un pentagrama en una ventana propia</translation>
    </message>
    <message>
        <source>Makes the text larger</source>
        <translation>Agranda el texto</translation>
    </message>
    <message>
        <source>Makes the text smaller</source>
        <translation>Reduce el texto</translation>
    </message>
    <message>
        <source>Shows the text at its actual size</source>
        <translation>Muestra el texto a su tamaño original</translation>
    </message>
    <message>
        <source>The colours of the window</source>
        <translation>Los colores de la ventana</translation>
    </message>
    <message>
        <source>The desktop&apos;s colours, made readable</source>
        <translation>Los colores del escritorio, hechos legibles</translation>
    </message>
    <message>
        <source>Dark text on a light background</source>
        <translation>Texto oscuro sobre fondo claro</translation>
    </message>
    <message>
        <source>Light text on a dark background</source>
        <translation>Texto claro sobre fondo oscuro</translation>
    </message>
    <message>
        <source>The keyboard map, the shortcuts and the version</source>
        <translation>El mapa del teclado, los atajos y la versión</translation>
    </message>
    <message>
        <source>Shows which note each letter key plays</source>
        <translation>Muestra qué nota toca cada tecla de letra</translation>
    </message>
    <message>
        <source>Lists every command&apos;s keys</source>
        <translation>Lista las teclas de cada orden</translation>
    </message>
    <message>
        <source>The version, the licence, the sound system and the voice</source>
        <translation>La versión, la licencia, el sistema de sonido y la voz</translation>
    </message>
    <message>
        <source>Plays every note on this instrument of the SoundFont</source>
        <translation>Toca cada nota con este instrumento de la SoundFont</translation>
    </message>
    <message>
        <source>Opens this file again</source>
        <translation>Vuelve a abrir este archivo</translation>
    </message>
    <message>
        <source>The caret moves to each note as Go! plays it</source>
        <translation>El cursor va a cada nota que ¡Adelante! toca</translation>
    </message>
    <message>
        <source>Says the bar, the beat and the note of the caret, or of the note playing</source>
        <translation>Dice el compás, el tiempo y la nota del cursor, o de la nota que suena</translation>
    </message>
    <message>
        <source>The names notes are given</source>
        <translation>Los nombres de las notas</translation>
    </message>
    <message>
        <source>Note names as your language gives them</source>
        <translation>Los nombres de las notas de su idioma</translation>
    </message>
    <message>
        <source>Note names in letters, B before C</source>
        <translation>Nombres de las notas en letras, B antes de C</translation>
    </message>
    <message>
        <source>Note names in letters, H before C and B for B flat</source>
        <translation>Nombres de las notas en letras, H antes de C y B para si bemol</translation>
    </message>
    <message>
        <source>Note names in French solfège</source>
        <translation>Nombres de las notas en solfeo francés</translation>
    </message>
    <message>
        <source>Note names in Spanish solfège</source>
        <translation>Nombres de las notas en solfeo español</translation>
    </message>
    <message>
        <source>Note names in Italian solfège</source>
        <translation>Nombres de las notas en solfeo italiano</translation>
    </message>
    <message>
        <source>Moves the keys to the score, bar by bar and note by note; F6 comes back</source>
        <translation>Lleva el teclado a la partitura, compás a compás y nota a nota; F6 vuelve</translation>
    </message>
</context>
<context>
    <name>MidiDialog</name>
    <message>
        <source>(none: other programs connect to zirpeleditor:out)</source>
        <translation>(ninguno: otros programas se conectan a zirpeleditor:out)</translation>
    </message>
    <message>
        <source>(none: other programs connect to zirpeleditor-in:in)</source>
        <translation>(ninguno: otros programas se conectan a zirpeleditor-in:in)</translation>
    </message>
    <message>
        <source>MIDI</source>
        <translation>MIDI</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Send every note played to MIDI</source>
        <translation>Enviar cada nota tocada por MIDI</translation>
    </message>
    <message>
        <source>MIDI only: no sound of its own</source>
        <translation>Solo MIDI: sin sonido propio</translation>
    </message>
    <message>
        <source>Connect to:</source>
        <translation>Conectar a:</translation>
    </message>
    <message>
        <source>Channel:</source>
        <translation>Canal:</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Play the letters of the notes that come in</source>
        <translation>Tocar las letras de las notas que llegan</translation>
    </message>
    <message>
        <source>Connect from:</source>
        <translation>Conectar desde:</translation>
    </message>
</context>
<context>
    <name>MidiFile</name>
    <message>
        <source>cannot write to standard output</source>
        <translation>no se puede escribir en la salida estándar</translation>
    </message>
</context>
<context>
    <name>PracticeMenu</name>
    <message>
        <source>Go! from &amp;Caret</source>
        <translation>¡Adelante! desde el &amp;cursor</translation>
    </message>
    <message>
        <source>&amp;Loop</source>
        <translation>&amp;Bucle</translation>
    </message>
    <message>
        <source>&amp;Metronome</source>
        <translation>&amp;Metrónomo</translation>
    </message>
    <message>
        <source>&amp;Faster</source>
        <translation>Más rá&amp;pido</translation>
    </message>
    <message>
        <source>&amp;Slower</source>
        <translation>Más &amp;lento</translation>
    </message>
    <message>
        <source>Octave &amp;Up</source>
        <translation>Octava &amp;arriba</translation>
    </message>
    <message>
        <source>Octave &amp;Down</source>
        <translation>Octava aba&amp;jo</translation>
    </message>
    <message>
        <source>Tempo</source>
        <translation>Tempo</translation>
    </message>
    <message>
        <source>Tempo in percent (100: a letter lasts 100 ms):</source>
        <translation>Tempo en porcentaje (100: una letra dura 100 ms):</translation>
    </message>
    <message>
        <source>Transpose</source>
        <translation>Transportar</translation>
    </message>
    <message>
        <source>Semitones every note is moved by:</source>
        <translation>Semitonos que se mueve cada nota:</translation>
    </message>
    <message>
        <source>&amp;Tempo (%1 %)…</source>
        <translation>&amp;Tempo (%1 %)…</translation>
    </message>
    <message>
        <source>T&amp;ranspose (%1)…</source>
        <translation>T&amp;ransportar (%1)…</translation>
    </message>
    <message>
        <source>Caret &amp;Follows Go!</source>
        <translation>El cursor &amp;sigue ¡Adelante!</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>The text has been changed since it was last saved.</source>
        <translation>El texto ha cambiado desde que se guardó por última vez.</translation>
    </message>
    <message>
        <source>Do you want to save your changes?</source>
        <translation>¿Quiere guardar los cambios?</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>SoundFont</source>
        <translation>SoundFont</translation>
    </message>
    <message>
        <source>SoundFonts (*.sf2 *.sf3);;All files (*)</source>
        <translation>SoundFonts (*.sf2 *.sf3);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Unsaved work on %1 was kept at %2, when the program last ended without saving it.</source>
        <translation>Se guardó trabajo sin guardar de %1 a las %2, cuando el programa terminó la última vez sin guardarlo.</translation>
    </message>
    <message>
        <source>Recover it now, discard it, or decide the next time?</source>
        <translation>¿Recuperarlo ahora, descartarlo o decidir la próxima vez?</translation>
    </message>
    <message>
        <source>&amp;Recover</source>
        <translation>&amp;Recuperar</translation>
    </message>
    <message>
        <source>&amp;Discard</source>
        <translation>&amp;Descartar</translation>
    </message>
    <message>
        <source>&amp;Later</source>
        <translation>Más &amp;tarde</translation>
    </message>
    <message>
        <source>Unsaved work on %1 texts was kept when the program last ended without saving it. Recover one of them now, discard them all, or decide the next time?</source>
        <translation>Se guardó trabajo sin guardar de %1 textos cuando el programa terminó la última vez sin guardarlo. ¿Recuperar uno ahora, descartarlos todos o decidir la próxima vez?</translation>
    </message>
    <message>
        <source>Unsaved work kept</source>
        <translation>Trabajo sin guardar conservado</translation>
    </message>
    <message>
        <source>%1, kept at %2</source>
        <translation>%1, conservado a las %2</translation>
    </message>
    <message>
        <source>&amp;Discard All</source>
        <translation>&amp;Descartar todo</translation>
    </message>
    <message>
        <source>an untitled text</source>
        <translation>un texto sin título</translation>
    </message>
    <message>
        <source>Print Score</source>
        <translation>Imprimir partitura</translation>
    </message>
</context>
<context>
    <name>ScorePrint</name>
    <message>
        <source>PDF score (*.pdf)</source>
        <translation>Partitura PDF (*.pdf)</translation>
    </message>
    <message>
        <source>the score could not be drawn</source>
        <translation>no se pudo dibujar la partitura</translation>
    </message>
</context>
<context>
    <name>ScoreView</name>
    <message>
        <source>Score</source>
        <translation>Partitura</translation>
    </message>
    <message>
        <source>The text as notes on a staff, as Go! plays it</source>
        <translation>El texto como notas en un pentagrama, tal como lo toca ¡Adelante!</translation>
    </message>
    <message>
        <source>Bars</source>
        <translation>Compases</translation>
    </message>
</context>
<context>
    <name>Snapshot</name>
    <message>
        <source>it is empty</source>
        <translation>está vacío</translation>
    </message>
    <message>
        <source>it is not a copy of work made by this program</source>
        <translation>no es una copia de un trabajo hecho por este programa</translation>
    </message>
    <message>
        <source>it was kept by a newer version of this program</source>
        <translation>lo guardó una versión más reciente de este programa</translation>
    </message>
    <message>
        <source>it is cut short</source>
        <translation>está cortado</translation>
    </message>
    <message>
        <source>it is damaged</source>
        <translation>está dañado</translation>
    </message>
</context>
<context>
    <name>SnapshotStore</name>
    <message>
        <source>the folder %1 cannot be made</source>
        <translation>no se puede crear la carpeta %1</translation>
    </message>
    <message>
        <source>the folder %1 cannot be written</source>
        <translation>no se puede escribir en la carpeta %1</translation>
    </message>
</context>
<context>
    <name>TextFile</name>
    <message>
        <source>there is no such file</source>
        <translation>ese archivo no existe</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>no es un archivo normal</translation>
    </message>
    <message>
        <source>no file name</source>
        <translation>ningún nombre de archivo</translation>
    </message>
    <message>
        <source>not a writable file</source>
        <translation>archivo sin permiso de escritura</translation>
    </message>
</context>
<context>
    <name>ViewMenu</name>
    <message>
        <source>Zoom &amp;In</source>
        <translation>&amp;Ampliar</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>&amp;Reducir</translation>
    </message>
    <message>
        <source>&amp;Actual Size</source>
        <translation>Tamaño &amp;original</translation>
    </message>
    <message>
        <source>&amp;Theme</source>
        <translation>&amp;Tema</translation>
    </message>
    <message>
        <source>&amp;System</source>
        <translation>&amp;Sistema</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Claro</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>&amp;Oscuro</translation>
    </message>
    <message>
        <source>&amp;Score</source>
        <translation>&amp;Partitura</translation>
    </message>
    <message>
        <source>Note &amp;Names</source>
        <translation>&amp;Nombres de las notas</translation>
    </message>
    <message>
        <source>As the &amp;Language</source>
        <translation>Según el &amp;idioma</translation>
    </message>
    <message>
        <source>&amp;English (C D E F G A B)</source>
        <translation>I&amp;nglés (C D E F G A B)</translation>
    </message>
    <message>
        <source>&amp;German (C D E F G A H)</source>
        <translation>&amp;Alemán (C D E F G A H)</translation>
    </message>
    <message>
        <source>&amp;French (do ré mi fa sol la si)</source>
        <translation>&amp;Francés (do ré mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Spanish (do re mi fa sol la si)</source>
        <translation>&amp;Español (do re mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Italian (do re mi fa sol la si)</source>
        <translation>I&amp;taliano (do re mi fa sol la si)</translation>
    </message>
    <message>
        <source>&amp;Go to Score</source>
        <translation>&amp;Ir a la partitura</translation>
    </message>
    <message>
        <source>Vie&amp;w</source>
        <translation>V&amp;er</translation>
    </message>
</context>
<context>
    <name>VoiceChoice</name>
    <message>
        <source>No SoundFont is installed: install fluid-soundfont-gm, or choose one with Voice ▸ SoundFont…</source>
        <translation>No hay ninguna SoundFont instalada: instale fluid-soundfont-gm o elija una con Voz ▸ SoundFont…</translation>
    </message>
</context>
<context>
    <name>Zirpel</name>
    <message>
        <source>%1, keys %2 ms ahead</source>
        <translation>%1, teclas %2 ms por delante</translation>
    </message>
    <message>
        <source>Melody</source>
        <translation>Melodía</translation>
    </message>
    <message>
        <source>Every letter is a note; type to play, Go! plays the text</source>
        <translation>Cada letra es una nota: teclear toca, ¡Adelante! toca el texto</translation>
    </message>
    <message>
        <source>%1, voice %2</source>
        <translation>%1, voz %2</translation>
    </message>
    <message>
        <source>no sound device open yet</source>
        <translation>ningún dispositivo de sonido abierto aún</translation>
    </message>
    <message>
        <source>Playing %1</source>
        <translation>Suena %1</translation>
    </message>
    <message>
        <source>MIDI output: %1</source>
        <translation>Salida MIDI: %1</translation>
    </message>
    <message>
        <source>MIDI input: %1</source>
        <translation>Entrada MIDI: %1</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>Seno</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Cuadrada</translation>
    </message>
    <message>
        <source>Bar %1, beat %2: the end of the text, after %3 characters.</source>
        <translation>Compás %1, tiempo %2: el final del texto, tras %3 caracteres.</translation>
    </message>
    <message>
        <source>%1, sixteenth</source>
        <translation>%1, semicorchea</translation>
    </message>
    <message>
        <source>sixteenth rest</source>
        <translation>silencio de semicorchea</translation>
    </message>
    <message>
        <source>line break, thirty-second rest</source>
        <translation>salto de línea, silencio de fusa</translation>
    </message>
    <message>
        <source>%1, thirty-second rest</source>
        <translation>%1, silencio de fusa</translation>
    </message>
    <message>
        <source>Bar %1, beat %2: %3. Character %4 of %5.</source>
        <translation>Compás %1, tiempo %2: %3. Carácter %4 de %5.</translation>
    </message>
</context>
<context>
    <name>ScoreWords</name>
    <message>
        <source>thirty-second</source>
        <translation>fusa</translation>
    </message>
    <message>
        <source>sixteenth</source>
        <translation>semicorchea</translation>
    </message>
    <message>
        <source>eighth</source>
        <translation>corchea</translation>
    </message>
    <message>
        <source>quarter</source>
        <translation>negra</translation>
    </message>
    <message>
        <source>half</source>
        <translation>blanca</translation>
    </message>
    <message>
        <source>whole</source>
        <translation>redonda</translation>
    </message>
    <message>
        <source>whole-bar rest</source>
        <translation>silencio de compás</translation>
    </message>
    <message>
        <source>%1 rest</source>
        <translation>silencio de %1</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1, tied</source>
        <translation>%1, ligada</translation>
    </message>
    <message>
        <source>no key, 4/4</source>
        <translation>sin tonalidad, 4/4</translation>
    </message>
    <message>
        <source>key %1 minor, 4/4</source>
        <translation>tonalidad de %1 menor, 4/4</translation>
    </message>
    <message>
        <source>key %1 major, 4/4</source>
        <translation>tonalidad de %1 mayor, 4/4</translation>
    </message>
    <message>
        <source>Bar %1: %2</source>
        <translation>Compás %1: %2</translation>
    </message>
</context>
<context>
    <name>FileMenu</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Archivo</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>Abrir &amp;reciente</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportar…</translation>
    </message>
    <message>
        <source>Print…</source>
        <translation>Imprimir…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>The score could not be printed</source>
        <translation>No se pudo imprimir la partitura</translation>
    </message>
</context>
<context>
    <name>ModeMenu</name>
    <message>
        <source>Chromatic</source>
        <translation>Cromático</translation>
    </message>
    <message>
        <source>Whole Tone</source>
        <translation>Por tonos</translation>
    </message>
    <message>
        <source>Major</source>
        <translation>Mayor</translation>
    </message>
    <message>
        <source>Minor</source>
        <translation>Menor</translation>
    </message>
    <message>
        <source>Harmonic minor</source>
        <translation>Menor armónica</translation>
    </message>
    <message>
        <source>Word Based</source>
        <translation>Por palabras</translation>
    </message>
    <message>
        <source>&amp;Mode</source>
        <translation>&amp;Modo</translation>
    </message>
</context>
<context>
    <name>Piece</name>
    <message>
        <source>Unsaved work cannot be kept for recovery in %1: %2.</source>
        <translation>El trabajo sin guardar no se puede conservar para recuperarlo en %1: %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be read: %2.</source>
        <translation>El trabajo sin guardar conservado en %1 no se puede leer: %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be recovered: %2.</source>
        <translation>El trabajo sin guardar conservado en %1 no se puede recuperar: %2.</translation>
    </message>
    <message>
        <source>Unsaved work kept in %1 cannot be recovered: %2. It was moved to %1.unreadable.</source>
        <translation>El trabajo sin guardar conservado en %1 no se puede recuperar: %2. Se ha movido a %1.unreadable.</translation>
    </message>
    <message>
        <source>And %1 more in %2.</source>
        <translation>Y %1 más en %2.</translation>
    </message>
</context>
<context>
    <name>PlayMenu</name>
    <message>
        <source>&amp;Play!</source>
        <translation>&amp;Tocar</translation>
    </message>
    <message>
        <source>Go!</source>
        <translation>¡Adelante!</translation>
    </message>
    <message>
        <source>Stop!</source>
        <translation>¡Alto!</translation>
    </message>
    <message>
        <source>Record!</source>
        <translation>¡Grabar!</translation>
    </message>
    <message>
        <source>MIDI Output…</source>
        <translation>Salida MIDI…</translation>
    </message>
    <message>
        <source>MIDI Input…</source>
        <translation>Entrada MIDI…</translation>
    </message>
    <message>
        <source>&amp;Where Am I</source>
        <translation>¿&amp;Dónde estoy?</translation>
    </message>
</context>
<context>
    <name>VoiceMenu</name>
    <message>
        <source>&amp;Voice</source>
        <translation>&amp;Voz</translation>
    </message>
    <message>
        <source>Sine</source>
        <translation>Seno</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Cuadrada</translation>
    </message>
    <message>
        <source>More Instruments…</source>
        <translation>Más instrumentos…</translation>
    </message>
    <message>
        <source>SoundFont…</source>
        <translation>SoundFont…</translation>
    </message>
    <message>
        <source>Instruments need FluidSynth</source>
        <translation>Los instrumentos necesitan FluidSynth</translation>
    </message>
    <message>
        <source>No SoundFont is installed (fluid-soundfont-gm): choose one</source>
        <translation>No hay SoundFont instalada (fluid-soundfont-gm): elija una</translation>
    </message>
    <message>
        <source>The SoundFont could not be loaded.</source>
        <translation>No se pudo cargar la SoundFont.</translation>
    </message>
</context>
<context>
    <name>Web</name>
    <message>
        <source>Copy Link</source>
        <translation>Copiar enlace</translation>
    </message>
    <message>
        <source>Link copied.</source>
        <translation>Enlace copiado.</translation>
    </message>
    <message>
        <source>Melody</source>
        <translation>Melodía</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Nota</translation>
    </message>
    <message>
        <source>Playing</source>
        <translation>Reproduciendo</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Grabando</translation>
    </message>
    <message>
        <source>Score</source>
        <translation>Partitura</translation>
    </message>
    <message>
        <source>The file is too long to open.</source>
        <translation>El archivo es demasiado largo para abrirlo.</translation>
    </message>
</context>
</TS>
