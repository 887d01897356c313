<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Captions</name>
    <message>
        <source>JPEG Format (*.jpg)</source>
        <translation>JPEG-Format (*.jpg)</translation>
    </message>
    <message>
        <source>PNG Format (*.png)</source>
        <translation>PNG-Format (*.png)</translation>
    </message>
    <message>
        <source>BMP Format (*.bmp)</source>
        <translation>BMP-Format (*.bmp)</translation>
    </message>
    <message>
        <source>GIF Format (*.gif)</source>
        <translation>GIF-Format (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Format (*.tif)</source>
        <translation>TIFF-Format (*.tif)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>No change</source>
        <translation>Unverändert</translation>
    </message>
    <message>
        <source>GrayScale</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Oben links</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>Oben Mitte</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Oben rechts</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Links</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Rechts</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Unten links</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>Unten Mitte</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Unten rechts</translation>
    </message>
    <message>
        <source>handheld PC</source>
        <translation>Handheld-PC</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Eigene Größe</translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation>Alle behalten</translation>
    </message>
    <message>
        <source>Remove private data (location, serial numbers, owner)</source>
        <translation>Private Daten entfernen (Ort, Seriennummern, Besitzer)</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Alle entfernen</translation>
    </message>
    <message>
        <source>Long edge %1 (Custom size)</source>
        <translation>Lange Seite %1 (Eigene Größe)</translation>
    </message>
    <message>
        <source>Short edge %1 (Custom size)</source>
        <translation>Kurze Seite %1 (Eigene Größe)</translation>
    </message>
    <message>
        <source>WebP Format (*.webp)</source>
        <translation>WebP-Format (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Format (*.avif)</source>
        <translation>AVIF-Format (*.avif)</translation>
    </message>
    <message>
        <source>HEIC Format (*.heic)</source>
        <translation>HEIC-Format (*.heic)</translation>
    </message>
    <message>
        <source>JPEG XL Format (*.jxl)</source>
        <translation>JPEG-XL-Format (*.jxl)</translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>Select at least one task: resize, convert, rename or add watermark.</source>
        <translation>Wählen Sie mindestens eine Aufgabe: Größe ändern, konvertieren, umbenennen oder Wasserzeichen hinzufügen.</translation>
    </message>
    <message>
        <source>Unable to create directory</source>
        <translation>Der Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>In %1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>%1 kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Die Datei „%1“ kann nicht angelegt werden. %2</translation>
    </message>
    <message>
        <source>Searching for photos... %1 found</source>
        <translation>Fotos werden gesucht... %1 gefunden</translation>
    </message>
    <message>
        <source>Adding images... %1 of %2</source>
        <translation>Bilder werden hinzugefügt... %1 von %2</translation>
    </message>
    <message>
        <source>The watermark file %1 does not exist. The photos will be written without a watermark.</source>
        <translation>Die Wasserzeichendatei %1 existiert nicht. Die Fotos werden ohne Wasserzeichen geschrieben.</translation>
    </message>
</context>
<context>
    <name>DialogParts</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>HelpCommand</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>The help file is not found. Please re-install the program.</source>
        <translation>Die Hilfedatei wurde nicht gefunden. Bitte installieren Sie das Programm neu.</translation>
    </message>
</context>
<context>
    <name>IntakeSources</name>
    <message>
        <source>Select a directory containing photos.</source>
        <translation>Wählen Sie einen Ordner mit Fotos.</translation>
    </message>
</context>
<context>
    <name>PhotoFilters</name>
    <message>
        <source>All (%1)</source>
        <translation>Alle (%1)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpg)</source>
        <translation>JPEG-Bilddatei (*.jpg)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpeg)</source>
        <translation>JPEG-Bilddatei (*.jpeg)</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmaps (*.bmp)</translation>
    </message>
    <message>
        <source>Icons (*.ico)</source>
        <translation>Symbole (*.ico)</translation>
    </message>
    <message>
        <source>GIF Image (*.gif)</source>
        <translation>GIF-Bild (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Image (*.tif;*.tiff)</source>
        <translation>TIFF-Bild (*.tif;*.tiff)</translation>
    </message>
    <message>
        <source>JPEG 2000 (*.j2k;*.jp2;*.jpx)</source>
        <translation>JPEG 2000 (*.j2k;*.jp2;*.jpx)</translation>
    </message>
    <message>
        <source>WebP Image (*.webp)</source>
        <translation>WebP-Bild (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Image (*.avif)</source>
        <translation>AVIF-Bild (*.avif)</translation>
    </message>
    <message>
        <source>HEIC/HEIF Image (*.heic;*.heif)</source>
        <translation>HEIC/HEIF-Bild (*.heic;*.heif)</translation>
    </message>
    <message>
        <source>JPEG XL Image (*.jxl)</source>
        <translation>JPEG-XL-Bild (*.jxl)</translation>
    </message>
    <message>
        <source>Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</source>
        <translation>Kamera-RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Photo Size</source>
        <translation>Fotogröße</translation>
    </message>
</context>
<context>
    <name>PhotoProperties</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source> (%1 bytes)</source>
        <translation> (%1 Bytes)</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Erstellt</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Letzter Zugriff</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Berechtigungen</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Abmessungen</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 Pixel</translation>
    </message>
    <message>
        <source>Bit depth</source>
        <translation>Farbtiefe</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Kamera</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Aufnahmedatum</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>Belichtungszeit</translation>
    </message>
    <message>
        <source>F-number</source>
        <translation>Blendenzahl</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>Brennweite</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>ISO-Empfindlichkeit</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Urheberrecht</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>Eigenschaften von %1</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Show the photo as it is</source>
        <translation>Das Foto zeigen, wie es ist</translation>
    </message>
    <message>
        <source>Show the photo as the run would write it with these options</source>
        <translation>Das Foto zeigen, wie der Lauf es mit diesen Optionen schreiben würde</translation>
    </message>
    <message>
        <source> (from %1%2)</source>
        <translation> (aus %1%2)</translation>
    </message>
    <message>
        <source>about %1 in all</source>
        <translation>insgesamt etwa %1</translation>
    </message>
</context>
<context>
    <name>ProjectDialogs</name>
    <message>
        <source>Corvisk Tessarine File (*.ctj)</source>
        <translation>Corvisk-Tessarine-Datei (*.ctj)</translation>
    </message>
</context>
<context>
    <name>TaskPanel</name>
    <message>
        <source>Save to:</source>
        <translation>Speichern in:</translation>
    </message>
    <message>
        <source>Browse for folder</source>
        <translation>Ordner auswählen</translation>
    </message>
    <message>
        <source>Change the height and width of images.</source>
        <translation>Höhe und Breite der Bilder ändern.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Größe ändern</translation>
    </message>
    <message>
        <source>Edit custom size</source>
        <translation>Eigene Größe bearbeiten</translation>
    </message>
    <message>
        <source>Save images in other graphic format.</source>
        <translation>Bilder in einem anderen Grafikformat speichern.</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Change the name of images.</source>
        <translation>Namen der Bilder ändern.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Umbenennen</translation>
    </message>
    <message>
        <source>Add the watermark to images.</source>
        <translation>Den Bildern das Wasserzeichen hinzufügen.</translation>
    </message>
    <message>
        <source>Add watermark</source>
        <translation>Wasserzeichen hinzufügen</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>Bild auswählen</translation>
    </message>
    <message>
        <source>Specify a directory where images should be saved.</source>
        <translation>Geben Sie den Ordner an, in dem die Bilder gespeichert werden sollen.</translation>
    </message>
    <message>
        <source>A text is followed by the running number. With { it is the whole name:
{name}  the photo&apos;s name
{n}  the running number; {n:3} with three digits (007)
{date}  the date taken; {date:%Y%m%d} in strftime form
{width}, {height}  the result&apos;s size
{camera}  the camera model
{folder}  the photo&apos;s folder
{{  a brace</source>
        <translation>Auf einen Text folgt die laufende Nummer. Mit { ist er der ganze Name:
{name}  der Name des Fotos
{n}  die laufende Nummer; {n:3} dreistellig (007)
{date}  das Aufnahmedatum; {date:%Y%m%d} in strftime-Form
{width}, {height}  die Größe des Ergebnisses
{camera}  das Kameramodell
{folder}  der Ordner des Fotos
{{  eine geschweifte Klammer</translation>
    </message>
</context>
<context>
    <name>Tfrm_About</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Corvisk Tessarine is a batch photo processor: it resizes, converts, renames and watermarks a list of photos in one run, in the window or with the tessarine-batch command.</source>
        <translation>Corvisk Tessarine ist ein Stapelprogramm für Fotos: Es ändert die Größe einer Liste von Fotos, konvertiert, benennt sie um und versieht sie mit einem Wasserzeichen, in einem Durchgang, im Fenster oder mit dem Befehl tessarine-batch.</translation>
    </message>
    <message>
        <source>This program uses the following libraries, under their own licences:</source>
        <translation>Dieses Programm verwendet die folgenden Bibliotheken unter ihren eigenen Lizenzen:</translation>
    </message>
    <message>
        <source>The full texts are installed with each library, in /usr/share/doc/&lt;package&gt;/copyright.</source>
        <translation>Die vollständigen Texte werden mit jeder Bibliothek installiert, in /usr/share/doc/&lt;package&gt;/copyright.</translation>
    </message>
</context>
<context>
    <name>Tfrm_Insert</name>
    <message>
        <source>Searching for photos...</source>
        <translation>Fotos werden gesucht...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Tfrm_Main</name>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Öffnen...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter...</translation>
    </message>
    <message>
        <source>Process Photos</source>
        <translation>Fotos verarbeiten</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Ordner hinzufügen...</translation>
    </message>
    <message>
        <source>Add Photos...</source>
        <translation>Fotos hinzufügen...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Eigenschaften...</translation>
    </message>
    <message>
        <source>Output Settings...</source>
        <translation>Ausgabeeinstellungen...</translation>
    </message>
    <message>
        <source>Check for Update on Startup</source>
        <translation>Beim Start nach Updates suchen</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>Standardeinstellungen wiederherstellen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>Nach Updates suchen...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>Neu (Strg+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>Öffnen (Strg+O)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>Speichern (Strg+S)</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Add Photos (Ctrl+D)</source>
        <translation>Fotos hinzufügen (Strg+D)</translation>
    </message>
    <message>
        <source>Remove (Del)</source>
        <translation>Entfernen (Entf)</translation>
    </message>
    <message>
        <source>Process Photos (F9)</source>
        <translation>Fotos verarbeiten (F9)</translation>
    </message>
    <message>
        <source>Output Settings (F10)</source>
        <translation>Ausgabeeinstellungen (F10)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>Hilfe (F1)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Process log</source>
        <translation>Verarbeitungsprotokoll</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>To add photos use the Add button.
You can also drag photos from your file manager.</source>
        <translation>Fotos fügen Sie mit der Schaltfläche „Hinzufügen“ hinzu.
Sie können Fotos auch aus Ihrem Dateimanager hierher ziehen.</translation>
    </message>
    <message>
        <source>Close without Saving</source>
        <translation>Ohne Speichern schließen</translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 Bild</translation>
    </message>
    <message numerus="yes">
        <source>%n images</source>
        <translation>
            <numerusform>%n Bild</numerusform>
            <numerusform>%n Bilder</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n selected)</source>
        <translation>
            <numerusform> (%n ausgewählt)</numerusform>
            <numerusform> (%n ausgewählt)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to restore default settings?</source>
        <translation>Möchten Sie die Standardeinstellungen wirklich wiederherstellen?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>%1 of %2 photos done, %3 elapsed</source>
        <translation>%1 von %2 Fotos fertig, Laufzeit %3</translation>
    </message>
    <message>
        <source>Unable to open the directory.</source>
        <translation>Der Ordner kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortfahren</translation>
    </message>
    <message>
        <source>%1 photos have the same name as another photo of the list; later ones will replace earlier results.</source>
        <translation>%1 Fotos haben denselben Namen wie ein anderes Foto der Liste; spätere ersetzen frühere Ergebnisse.</translation>
    </message>
    <message>
        <source>Number them</source>
        <translation>Nummerieren</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
</context>
<context>
    <name>Tfrm_Settings</name>
    <message>
        <source>Output settings</source>
        <translation>Ausgabeeinstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Keep proportions of source image</source>
        <translation>Seitenverhältnis des Originalbildes beibehalten</translation>
    </message>
    <message>
        <source>Keep settings of source image</source>
        <translation>Einstellungen des Originalbildes beibehalten</translation>
    </message>
    <message>
        <source>Rotate photos upright (EXIF orientation)</source>
        <translation>Fotos aufrecht drehen (EXIF-Ausrichtung)</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Wasserzeichen</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Position:</translation>
    </message>
    <message>
        <source>Margin X:</source>
        <translation>Rand X:</translation>
    </message>
    <message>
        <source>Margin Y:</source>
        <translation>Rand Y:</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Color space:</source>
        <translation>Farbraum:</translation>
    </message>
    <message>
        <source>DCT method:</source>
        <translation>DCT-Verfahren:</translation>
    </message>
    <message>
        <source>Smoothing:</source>
        <translation>Glättung:</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>Progressiv</translation>
    </message>
    <message>
        <source>Optimal Huffman</source>
        <translation>Optimale Huffman-Tabellen</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Kompression:</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>Unkomprimiert</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niedrig</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Hoch</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>Sehr hoch</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximal</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>Metadaten:</translation>
    </message>
    <message>
        <source>Convert colours to sRGB</source>
        <translation>Farben nach sRGB umwandeln</translation>
    </message>
    <message>
        <source>Keep the folder tree of added folders</source>
        <translation>Ordnerstruktur hinzugefügter Ordner beibehalten</translation>
    </message>
    <message>
        <source>Replace them</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Skip the photo</source>
        <translation>Foto überspringen</translation>
    </message>
    <message>
        <source>Keep both (numbered name)</source>
        <translation>Beide behalten (nummerierter Name)</translation>
    </message>
    <message>
        <source>Existing files:</source>
        <translation>Vorhandene Dateien:</translation>
    </message>
    <message>
        <source>Keep the file time of the photo</source>
        <translation>Dateizeit des Fotos beibehalten</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>The highest quality whose file fits within this size; Off: the quality above</source>
        <translation>Die höchste Qualität, deren Datei in diese Größe passt; Aus: die Qualität oben</translation>
    </message>
    <message>
        <source>Target file size:</source>
        <translation>Zieldateigröße:</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Verlustfrei</translation>
    </message>
    <message>
        <source>Speed (0 slowest, 10 fastest):</source>
        <translation>Geschwindigkeit (0 am langsamsten, 10 am schnellsten):</translation>
    </message>
    <message>
        <source>Chroma subsampling:</source>
        <translation>Farbunterabtastung:</translation>
    </message>
    <message>
        <source>Effort (1 fastest, 9 smallest):</source>
        <translation>Aufwand (1 am schnellsten, 9 am kleinsten):</translation>
    </message>
</context>
<context>
    <name>Tfrm_Size</name>
    <message>
        <source>Edit custom size</source>
        <translation>Eigene Größe bearbeiten</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Höhe:</translation>
    </message>
    <message>
        <source>Width x height</source>
        <translation>Breite x Höhe</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Lange Seite</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Kurze Seite</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Size by:</source>
        <translation>Größe nach:</translation>
    </message>
    <message>
        <source>Long edge:</source>
        <translation>Lange Seite:</translation>
    </message>
    <message>
        <source>Short edge:</source>
        <translation>Kurze Seite:</translation>
    </message>
    <message>
        <source>Percent:</source>
        <translation>Prozent:</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>A new version is online: %1

Would you like to visit the home page now?
</source>
        <translation>Eine neue Version ist verfügbar: %1

Möchten Sie jetzt die Homepage besuchen?
</translation>
    </message>
    <message>
        <source>No update available.</source>
        <translation>Kein Update verfügbar.</translation>
    </message>
</context>
</TS>
