<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>Captions</name>
    <message>
        <source>JPEG Format (*.jpg)</source>
        <translation>Format JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>PNG Format (*.png)</source>
        <translation>Format PNG (*.png)</translation>
    </message>
    <message>
        <source>BMP Format (*.bmp)</source>
        <translation>Format BMP (*.bmp)</translation>
    </message>
    <message>
        <source>GIF Format (*.gif)</source>
        <translation>Format GIF (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Format (*.tif)</source>
        <translation>Format TIFF (*.tif)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Brak</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>domyślny</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Maks.</translation>
    </message>
    <message>
        <source>No change</source>
        <translation>Bez zmian</translation>
    </message>
    <message>
        <source>GrayScale</source>
        <translation>Skala szarości</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>U góry po lewej</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>U góry na środku</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>U góry po prawej</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Po lewej</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Na środku</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Po prawej</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>U dołu po lewej</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>U dołu na środku</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>U dołu po prawej</translation>
    </message>
    <message>
        <source>handheld PC</source>
        <translation>komputer kieszonkowy</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Rozmiar własny</translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation>Zachowaj wszystkie</translation>
    </message>
    <message>
        <source>Remove private data (location, serial numbers, owner)</source>
        <translation>Usuń dane prywatne (położenie, numery seryjne, właściciel)</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Usuń wszystkie</translation>
    </message>
    <message>
        <source>Long edge %1 (Custom size)</source>
        <translation>Dłuższy bok %1 (rozmiar własny)</translation>
    </message>
    <message>
        <source>Short edge %1 (Custom size)</source>
        <translation>Krótszy bok %1 (rozmiar własny)</translation>
    </message>
    <message>
        <source>WebP Format (*.webp)</source>
        <translation>Format WebP (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Format (*.avif)</source>
        <translation>Format AVIF (*.avif)</translation>
    </message>
    <message>
        <source>HEIC Format (*.heic)</source>
        <translation>Format HEIC (*.heic)</translation>
    </message>
    <message>
        <source>JPEG XL Format (*.jxl)</source>
        <translation>Format JPEG XL (*.jxl)</translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>Select at least one task: resize, convert, rename or add watermark.</source>
        <translation>Wybierz co najmniej jedno zadanie: zmiana rozmiaru, konwersja, zmiana nazwy lub znak wodny.</translation>
    </message>
    <message>
        <source>Unable to create directory</source>
        <translation>Nie można utworzyć folderu</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Nie można zapisać do %1</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>Nie można odczytać %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Nie można otworzyć pliku „%1”. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Nie można utworzyć pliku „%1”. %2</translation>
    </message>
    <message>
        <source>Searching for photos... %1 found</source>
        <translation>Wyszukiwanie zdjęć... znaleziono: %1</translation>
    </message>
    <message>
        <source>Adding images... %1 of %2</source>
        <translation>Dodawanie obrazów... %1 z %2</translation>
    </message>
    <message>
        <source>The watermark file %1 does not exist. The photos will be written without a watermark.</source>
        <translation>Plik znaku wodnego %1 nie istnieje. Zdjęcia zostaną zapisane bez znaku wodnego.</translation>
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
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>HelpCommand</name>
    <message>
        <source>Information</source>
        <translation>Informacja</translation>
    </message>
    <message>
        <source>The help file is not found. Please re-install the program.</source>
        <translation>Nie znaleziono pliku pomocy. Zainstaluj program ponownie.</translation>
    </message>
</context>
<context>
    <name>IntakeSources</name>
    <message>
        <source>Select a directory containing photos.</source>
        <translation>Wybierz folder zawierający zdjęcia.</translation>
    </message>
</context>
<context>
    <name>PhotoFilters</name>
    <message>
        <source>All (%1)</source>
        <translation>Wszystkie (%1)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpg)</source>
        <translation>Plik obrazu JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpeg)</source>
        <translation>Plik obrazu JPEG (*.jpeg)</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Mapy bitowe (*.bmp)</translation>
    </message>
    <message>
        <source>Icons (*.ico)</source>
        <translation>Ikony (*.ico)</translation>
    </message>
    <message>
        <source>GIF Image (*.gif)</source>
        <translation>Obraz GIF (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Image (*.tif;*.tiff)</source>
        <translation>Obraz TIFF (*.tif;*.tiff)</translation>
    </message>
    <message>
        <source>JPEG 2000 (*.j2k;*.jp2;*.jpx)</source>
        <translation>JPEG 2000 (*.j2k;*.jp2;*.jpx)</translation>
    </message>
    <message>
        <source>WebP Image (*.webp)</source>
        <translation>Obraz WebP (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Image (*.avif)</source>
        <translation>Obraz AVIF (*.avif)</translation>
    </message>
    <message>
        <source>HEIC/HEIF Image (*.heic;*.heif)</source>
        <translation>Obraz HEIC/HEIF (*.heic;*.heif)</translation>
    </message>
    <message>
        <source>JPEG XL Image (*.jxl)</source>
        <translation>Obraz JPEG XL (*.jxl)</translation>
    </message>
    <message>
        <source>Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</source>
        <translation>RAW z aparatu (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Wszystkie pliki (*)</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>Photo Size</source>
        <translation>Rozmiar zdjęcia</translation>
    </message>
</context>
<context>
    <name>PhotoProperties</name>
    <message>
        <source>Name</source>
        <translation>Nazwa</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Rozmiar</translation>
    </message>
    <message>
        <source> (%1 bytes)</source>
        <translation> (bajty: %1)</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Utworzono</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Zmodyfikowano</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Ostatni dostęp</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Uprawnienia</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Wymiary</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 pikseli</translation>
    </message>
    <message>
        <source>Bit depth</source>
        <translation>Głębia bitowa</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Aparat</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Data wykonania</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>Czas naświetlania</translation>
    </message>
    <message>
        <source>F-number</source>
        <translation>Przysłona</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>Ogniskowa</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>Czułość ISO</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientacja</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Oprogramowanie</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Prawa autorskie</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>Właściwości: %1</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Podgląd</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Oryginał</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Wynik</translation>
    </message>
    <message>
        <source>Show the photo as it is</source>
        <translation>Pokaż zdjęcie takie, jakie jest</translation>
    </message>
    <message>
        <source>Show the photo as the run would write it with these options</source>
        <translation>Pokaż zdjęcie tak, jak zapisałoby je przetwarzanie z tymi opcjami</translation>
    </message>
    <message>
        <source> (from %1%2)</source>
        <translation> (z %1%2)</translation>
    </message>
    <message>
        <source>about %1 in all</source>
        <translation>łącznie około %1</translation>
    </message>
</context>
<context>
    <name>ProjectDialogs</name>
    <message>
        <source>Corvisk Tessarine File (*.ctj)</source>
        <translation>Plik Corvisk Tessarine (*.ctj)</translation>
    </message>
</context>
<context>
    <name>TaskPanel</name>
    <message>
        <source>Save to:</source>
        <translation>Zapisz w:</translation>
    </message>
    <message>
        <source>Browse for folder</source>
        <translation>Wybierz folder</translation>
    </message>
    <message>
        <source>Change the height and width of images.</source>
        <translation>Zmień wysokość i szerokość obrazów.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Zmień rozmiar</translation>
    </message>
    <message>
        <source>Edit custom size</source>
        <translation>Edytuj rozmiar własny</translation>
    </message>
    <message>
        <source>Save images in other graphic format.</source>
        <translation>Zapisz obrazy w innym formacie graficznym.</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konwertuj</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Change the name of images.</source>
        <translation>Zmień nazwy obrazów.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Zmień nazwę</translation>
    </message>
    <message>
        <source>Add the watermark to images.</source>
        <translation>Dodaj znak wodny do obrazów.</translation>
    </message>
    <message>
        <source>Add watermark</source>
        <translation>Dodaj znak wodny</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>Wybierz obraz</translation>
    </message>
    <message>
        <source>Specify a directory where images should be saved.</source>
        <translation>Wskaż folder, w którym mają zostać zapisane obrazy.</translation>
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
        <translation>Po tekście następuje kolejny numer. Z { jest to cała nazwa:
{name}  nazwa zdjęcia
{n}  kolejny numer; {n:3} trzycyfrowy (007)
{date}  data wykonania; {date:%Y%m%d} w formacie strftime
{width}, {height}  rozmiar wyniku
{camera}  model aparatu
{folder}  folder zdjęcia
{{  nawias klamrowy</translation>
    </message>
</context>
<context>
    <name>Tfrm_About</name>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Wersja %1</translation>
    </message>
    <message>
        <source>Corvisk Tessarine is a batch photo processor: it resizes, converts, renames and watermarks a list of photos in one run, in the window or with the tessarine-batch command.</source>
        <translation>Corvisk Tessarine to program do wsadowej obróbki zdjęć: zmienia rozmiar, konwertuje, zmienia nazwy i dodaje znak wodny do listy zdjęć w jednym przebiegu, w oknie lub poleceniem tessarine-batch.</translation>
    </message>
    <message>
        <source>This program uses the following libraries, under their own licences:</source>
        <translation>Ten program korzysta z następujących bibliotek, na ich własnych licencjach:</translation>
    </message>
    <message>
        <source>The full texts are installed with each library, in /usr/share/doc/&lt;package&gt;/copyright.</source>
        <translation>Pełne teksty są instalowane z każdą biblioteką, w /usr/share/doc/&lt;package&gt;/copyright.</translation>
    </message>
</context>
<context>
    <name>Tfrm_Insert</name>
    <message>
        <source>Searching for photos...</source>
        <translation>Wyszukiwanie zdjęć...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Przerwij</translation>
    </message>
</context>
<context>
    <name>Tfrm_Main</name>
    <message>
        <source>New</source>
        <translation>Nowy</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Otwórz...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Zapisz jako...</translation>
    </message>
    <message>
        <source>Process Photos</source>
        <translation>Przetwórz zdjęcia</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Zakończ</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Wklej</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Zaznacz wszystko</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Dodaj folder...</translation>
    </message>
    <message>
        <source>Add Photos...</source>
        <translation>Dodaj zdjęcia...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Usuń</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Właściwości...</translation>
    </message>
    <message>
        <source>Output Settings...</source>
        <translation>Ustawienia wyjściowe...</translation>
    </message>
    <message>
        <source>Check for Update on Startup</source>
        <translation>Sprawdzaj aktualizacje przy uruchomieniu</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>Przywróć ustawienia domyślne</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Pomoc</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>Sprawdź aktualizacje...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>O programie...</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>Nowy (Ctrl+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>Otwórz (Ctrl+O)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>Zapisz (Ctrl+S)</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Dodaj folder</translation>
    </message>
    <message>
        <source>Add Photos (Ctrl+D)</source>
        <translation>Dodaj zdjęcia (Ctrl+D)</translation>
    </message>
    <message>
        <source>Remove (Del)</source>
        <translation>Usuń (Del)</translation>
    </message>
    <message>
        <source>Process Photos (F9)</source>
        <translation>Przetwórz zdjęcia (F9)</translation>
    </message>
    <message>
        <source>Output Settings (F10)</source>
        <translation>Ustawienia wyjściowe (F10)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>Pomoc (F1)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Plik</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edycja</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Pasek narzędzi</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Zdjęcia</translation>
    </message>
    <message>
        <source>Process log</source>
        <translation>Dziennik przetwarzania</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Otwórz folder</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>Dalej</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>To add photos use the Add button.
You can also drag photos from your file manager.</source>
        <translation>Aby dodać zdjęcia, użyj przycisku Dodaj.
Możesz też przeciągnąć zdjęcia z menedżera plików.</translation>
    </message>
    <message>
        <source>Close without Saving</source>
        <translation>Zamknij bez zapisywania</translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 obraz</translation>
    </message>
    <message numerus="yes">
        <source>%n images</source>
        <translation>
            <numerusform>%n obraz</numerusform>
            <numerusform>%n obrazy</numerusform>
            <numerusform>%n obrazów</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n selected)</source>
        <translation>
            <numerusform> (zaznaczono %n)</numerusform>
            <numerusform> (zaznaczono %n)</numerusform>
            <numerusform> (zaznaczono %n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to restore default settings?</source>
        <translation>Czy na pewno przywrócić ustawienia domyślne?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Ostrzeżenie</translation>
    </message>
    <message>
        <source>%1 of %2 photos done, %3 elapsed</source>
        <translation>Gotowe zdjęcia: %1 z %2, upłynęło %3</translation>
    </message>
    <message>
        <source>Unable to open the directory.</source>
        <translation>Nie można otworzyć folderu.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Kontynuuj</translation>
    </message>
    <message>
        <source>%1 photos have the same name as another photo of the list; later ones will replace earlier results.</source>
        <translation>Zdjęcia o tej samej nazwie co inne zdjęcie z listy: %1; późniejsze zastąpią wcześniejsze wyniki.</translation>
    </message>
    <message>
        <source>Number them</source>
        <translation>Ponumeruj</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Zastąp</translation>
    </message>
</context>
<context>
    <name>Tfrm_Settings</name>
    <message>
        <source>Output settings</source>
        <translation>Ustawienia wyjściowe</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Ogólne</translation>
    </message>
    <message>
        <source>Keep proportions of source image</source>
        <translation>Zachowaj proporcje obrazu źródłowego</translation>
    </message>
    <message>
        <source>Keep settings of source image</source>
        <translation>Zachowaj ustawienia obrazu źródłowego</translation>
    </message>
    <message>
        <source>Rotate photos upright (EXIF orientation)</source>
        <translation>Obróć zdjęcia do pionu (orientacja EXIF)</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filtr:</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Znak wodny</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Krycie</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Położenie:</translation>
    </message>
    <message>
        <source>Margin X:</source>
        <translation>Margines X:</translation>
    </message>
    <message>
        <source>Margin Y:</source>
        <translation>Margines Y:</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Jakość</translation>
    </message>
    <message>
        <source>Color space:</source>
        <translation>Przestrzeń barw:</translation>
    </message>
    <message>
        <source>DCT method:</source>
        <translation>Metoda DCT:</translation>
    </message>
    <message>
        <source>Smoothing:</source>
        <translation>Wygładzanie:</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>Progresywny</translation>
    </message>
    <message>
        <source>Optimal Huffman</source>
        <translation>Optymalny Huffman</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Z przeplotem</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Kompresja:</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>Bez kompresji</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Niska</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Średnia</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Wysoka</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>Bardzo wysoka</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maksymalna</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>Metadane:</translation>
    </message>
    <message>
        <source>Convert colours to sRGB</source>
        <translation>Konwertuj kolory do sRGB</translation>
    </message>
    <message>
        <source>Keep the folder tree of added folders</source>
        <translation>Zachowaj drzewo dodanych folderów</translation>
    </message>
    <message>
        <source>Replace them</source>
        <translation>Zastąp je</translation>
    </message>
    <message>
        <source>Skip the photo</source>
        <translation>Pomiń zdjęcie</translation>
    </message>
    <message>
        <source>Keep both (numbered name)</source>
        <translation>Zachowaj oba (numerowana nazwa)</translation>
    </message>
    <message>
        <source>Existing files:</source>
        <translation>Istniejące pliki:</translation>
    </message>
    <message>
        <source>Keep the file time of the photo</source>
        <translation>Zachowaj czas pliku zdjęcia</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Wyłączone</translation>
    </message>
    <message>
        <source>The highest quality whose file fits within this size; Off: the quality above</source>
        <translation>Najwyższa jakość, przy której plik mieści się w tym rozmiarze; Wyłączone: jakość powyżej</translation>
    </message>
    <message>
        <source>Target file size:</source>
        <translation>Docelowy rozmiar pliku:</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Bezstratnie</translation>
    </message>
    <message>
        <source>Speed (0 slowest, 10 fastest):</source>
        <translation>Szybkość (0 najwolniej, 10 najszybciej):</translation>
    </message>
    <message>
        <source>Chroma subsampling:</source>
        <translation>Podpróbkowanie chrominancji:</translation>
    </message>
    <message>
        <source>Effort (1 fastest, 9 smallest):</source>
        <translation>Nakład pracy (1 najszybciej, 9 najmniejszy plik):</translation>
    </message>
</context>
<context>
    <name>Tfrm_Size</name>
    <message>
        <source>Edit custom size</source>
        <translation>Edytuj rozmiar własny</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Szerokość:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Wysokość:</translation>
    </message>
    <message>
        <source>Width x height</source>
        <translation>Szerokość x wysokość</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Dłuższy bok</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Krótszy bok</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Procent</translation>
    </message>
    <message>
        <source>Size by:</source>
        <translation>Rozmiar według:</translation>
    </message>
    <message>
        <source>Long edge:</source>
        <translation>Dłuższy bok:</translation>
    </message>
    <message>
        <source>Short edge:</source>
        <translation>Krótszy bok:</translation>
    </message>
    <message>
        <source>Percent:</source>
        <translation>Procent:</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Update</source>
        <translation>Aktualizacja</translation>
    </message>
    <message>
        <source>A new version is online: %1

Would you like to visit the home page now?
</source>
        <translation>Dostępna jest nowa wersja: %1

Czy chcesz teraz odwiedzić stronę domową?
</translation>
    </message>
    <message>
        <source>No update available.</source>
        <translation>Brak dostępnych aktualizacji.</translation>
    </message>
</context>
</TS>
