<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>Captions</name>
    <message>
        <source>JPEG Format (*.jpg)</source>
        <translation>Формат JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>PNG Format (*.png)</source>
        <translation>Формат PNG (*.png)</translation>
    </message>
    <message>
        <source>BMP Format (*.bmp)</source>
        <translation>Формат BMP (*.bmp)</translation>
    </message>
    <message>
        <source>GIF Format (*.gif)</source>
        <translation>Формат GIF (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Format (*.tif)</source>
        <translation>Формат TIFF (*.tif)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>по умолчанию</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Макс.</translation>
    </message>
    <message>
        <source>No change</source>
        <translation>Без изменений</translation>
    </message>
    <message>
        <source>GrayScale</source>
        <translation>Оттенки серого</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Вверху слева</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>Вверху по центру</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Вверху справа</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Слева</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Справа</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Внизу слева</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>Внизу по центру</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Внизу справа</translation>
    </message>
    <message>
        <source>handheld PC</source>
        <translation>карманный ПК</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Свой размер</translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation>Сохранить все</translation>
    </message>
    <message>
        <source>Remove private data (location, serial numbers, owner)</source>
        <translation>Удалить личные данные (местоположение, серийные номера, владелец)</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Удалить все</translation>
    </message>
    <message>
        <source>Long edge %1 (Custom size)</source>
        <translation>Длинная сторона %1 (свой размер)</translation>
    </message>
    <message>
        <source>Short edge %1 (Custom size)</source>
        <translation>Короткая сторона %1 (свой размер)</translation>
    </message>
    <message>
        <source>WebP Format (*.webp)</source>
        <translation>Формат WebP (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Format (*.avif)</source>
        <translation>Формат AVIF (*.avif)</translation>
    </message>
    <message>
        <source>HEIC Format (*.heic)</source>
        <translation>Формат HEIC (*.heic)</translation>
    </message>
    <message>
        <source>JPEG XL Format (*.jxl)</source>
        <translation>Формат JPEG XL (*.jxl)</translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>Select at least one task: resize, convert, rename or add watermark.</source>
        <translation>Выберите хотя бы одно действие: изменить размер, преобразовать, переименовать или добавить водяной знак.</translation>
    </message>
    <message>
        <source>Unable to create directory</source>
        <translation>Не удаётся создать папку</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Не удаётся записать в %1</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>Не удаётся прочитать %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Не удаётся открыть файл «%1». %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Не удаётся создать файл «%1». %2</translation>
    </message>
    <message>
        <source>Searching for photos... %1 found</source>
        <translation>Поиск фотографий... найдено: %1</translation>
    </message>
    <message>
        <source>Adding images... %1 of %2</source>
        <translation>Добавление изображений... %1 из %2</translation>
    </message>
    <message>
        <source>The watermark file %1 does not exist. The photos will be written without a watermark.</source>
        <translation>Файл водяного знака %1 не существует. Фотографии будут записаны без водяного знака.</translation>
    </message>
</context>
<context>
    <name>DialogParts</name>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>HelpCommand</name>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>The help file is not found. Please re-install the program.</source>
        <translation>Файл справки не найден. Переустановите программу.</translation>
    </message>
</context>
<context>
    <name>IntakeSources</name>
    <message>
        <source>Select a directory containing photos.</source>
        <translation>Выберите папку с фотографиями.</translation>
    </message>
</context>
<context>
    <name>PhotoFilters</name>
    <message>
        <source>All (%1)</source>
        <translation>Все (%1)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpg)</source>
        <translation>Файл изображения JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpeg)</source>
        <translation>Файл изображения JPEG (*.jpeg)</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Точечные рисунки (*.bmp)</translation>
    </message>
    <message>
        <source>Icons (*.ico)</source>
        <translation>Значки (*.ico)</translation>
    </message>
    <message>
        <source>GIF Image (*.gif)</source>
        <translation>Изображение GIF (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Image (*.tif;*.tiff)</source>
        <translation>Изображение TIFF (*.tif;*.tiff)</translation>
    </message>
    <message>
        <source>JPEG 2000 (*.j2k;*.jp2;*.jpx)</source>
        <translation>JPEG 2000 (*.j2k;*.jp2;*.jpx)</translation>
    </message>
    <message>
        <source>WebP Image (*.webp)</source>
        <translation>Изображение WebP (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Image (*.avif)</source>
        <translation>Изображение AVIF (*.avif)</translation>
    </message>
    <message>
        <source>HEIC/HEIF Image (*.heic;*.heif)</source>
        <translation>Изображение HEIC/HEIF (*.heic;*.heif)</translation>
    </message>
    <message>
        <source>JPEG XL Image (*.jxl)</source>
        <translation>Изображение JPEG XL (*.jxl)</translation>
    </message>
    <message>
        <source>Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</source>
        <translation>RAW камеры (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Все файлы (*)</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Photo Size</source>
        <translation>Размер фото</translation>
    </message>
</context>
<context>
    <name>PhotoProperties</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source> (%1 bytes)</source>
        <translation> (байт: %1)</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Создан</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Изменён</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Открыт</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Права доступа</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Размеры</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 пикс.</translation>
    </message>
    <message>
        <source>Bit depth</source>
        <translation>Глубина цвета</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Камера</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Дата съёмки</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>Выдержка</translation>
    </message>
    <message>
        <source>F-number</source>
        <translation>Диафрагма</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>Фокусное расстояние</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>Светочувствительность ISO</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ориентация</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Программа</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Авторские права</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>Свойства: %1</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Оригинал</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Результат</translation>
    </message>
    <message>
        <source>Show the photo as it is</source>
        <translation>Показать фото как есть</translation>
    </message>
    <message>
        <source>Show the photo as the run would write it with these options</source>
        <translation>Показать фото так, как его запишет обработка с этими параметрами</translation>
    </message>
    <message>
        <source> (from %1%2)</source>
        <translation> (из %1%2)</translation>
    </message>
    <message>
        <source>about %1 in all</source>
        <translation>всего около %1</translation>
    </message>
</context>
<context>
    <name>ProjectDialogs</name>
    <message>
        <source>Corvisk Tessarine File (*.ctj)</source>
        <translation>Файл Corvisk Tessarine (*.ctj)</translation>
    </message>
</context>
<context>
    <name>TaskPanel</name>
    <message>
        <source>Save to:</source>
        <translation>Сохранить в:</translation>
    </message>
    <message>
        <source>Browse for folder</source>
        <translation>Выбрать папку</translation>
    </message>
    <message>
        <source>Change the height and width of images.</source>
        <translation>Изменить высоту и ширину изображений.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Изменить размер</translation>
    </message>
    <message>
        <source>Edit custom size</source>
        <translation>Изменить свой размер</translation>
    </message>
    <message>
        <source>Save images in other graphic format.</source>
        <translation>Сохранить изображения в другом графическом формате.</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Преобразовать</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Change the name of images.</source>
        <translation>Изменить имена изображений.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Переименовать</translation>
    </message>
    <message>
        <source>Add the watermark to images.</source>
        <translation>Добавить водяной знак на изображения.</translation>
    </message>
    <message>
        <source>Add watermark</source>
        <translation>Добавить водяной знак</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>Выбрать изображение</translation>
    </message>
    <message>
        <source>Specify a directory where images should be saved.</source>
        <translation>Укажите папку для сохранения изображений.</translation>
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
        <translation>За текстом следует порядковый номер. С { это всё имя:
{name}  имя фотографии
{n}  порядковый номер; {n:3} из трёх цифр (007)
{date}  дата съёмки; {date:%Y%m%d} в формате strftime
{width}, {height}  размер результата
{camera}  модель камеры
{folder}  папка фотографии
{{  фигурная скобка</translation>
    </message>
</context>
<context>
    <name>Tfrm_About</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Версия %1</translation>
    </message>
    <message>
        <source>Corvisk Tessarine is a batch photo processor: it resizes, converts, renames and watermarks a list of photos in one run, in the window or with the tessarine-batch command.</source>
        <translation>Corvisk Tessarine — пакетный обработчик фотографий: изменяет размер, преобразует, переименовывает и добавляет водяной знак к списку фотографий за один проход, в окне или командой tessarine-batch.</translation>
    </message>
    <message>
        <source>This program uses the following libraries, under their own licences:</source>
        <translation>Эта программа использует следующие библиотеки на условиях их собственных лицензий:</translation>
    </message>
    <message>
        <source>The full texts are installed with each library, in /usr/share/doc/&lt;package&gt;/copyright.</source>
        <translation>Полные тексты устанавливаются вместе с каждой библиотекой в /usr/share/doc/&lt;package&gt;/copyright.</translation>
    </message>
</context>
<context>
    <name>Tfrm_Insert</name>
    <message>
        <source>Searching for photos...</source>
        <translation>Поиск фотографий...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Прервать</translation>
    </message>
</context>
<context>
    <name>Tfrm_Main</name>
    <message>
        <source>New</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Открыть...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Process Photos</source>
        <translation>Обработать фотографии</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Выделить всё</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Добавить папку...</translation>
    </message>
    <message>
        <source>Add Photos...</source>
        <translation>Добавить фотографии...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Свойства...</translation>
    </message>
    <message>
        <source>Output Settings...</source>
        <translation>Параметры вывода...</translation>
    </message>
    <message>
        <source>Check for Update on Startup</source>
        <translation>Проверять обновления при запуске</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>Восстановить параметры по умолчанию</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>Проверить обновления...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>О программе...</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>Создать (Ctrl+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>Открыть (Ctrl+O)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>Сохранить (Ctrl+S)</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Добавить папку</translation>
    </message>
    <message>
        <source>Add Photos (Ctrl+D)</source>
        <translation>Добавить фотографии (Ctrl+D)</translation>
    </message>
    <message>
        <source>Remove (Del)</source>
        <translation>Удалить (Del)</translation>
    </message>
    <message>
        <source>Process Photos (F9)</source>
        <translation>Обработать фотографии (F9)</translation>
    </message>
    <message>
        <source>Output Settings (F10)</source>
        <translation>Параметры вывода (F10)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>Справка (F1)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Панель инструментов</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Фотографии</translation>
    </message>
    <message>
        <source>Process log</source>
        <translation>Журнал обработки</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>Далее</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>To add photos use the Add button.
You can also drag photos from your file manager.</source>
        <translation>Чтобы добавить фотографии, нажмите кнопку «Добавить».
Фотографии можно также перетащить из файлового менеджера.</translation>
    </message>
    <message>
        <source>Close without Saving</source>
        <translation>Закрыть без сохранения</translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 изображение</translation>
    </message>
    <message numerus="yes">
        <source>%n images</source>
        <translation>
            <numerusform>%n изображение</numerusform>
            <numerusform>%n изображения</numerusform>
            <numerusform>%n изображений</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n selected)</source>
        <translation>
            <numerusform> (выбрано %n)</numerusform>
            <numerusform> (выбрано %n)</numerusform>
            <numerusform> (выбрано %n)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to restore default settings?</source>
        <translation>Восстановить параметры по умолчанию?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>%1 of %2 photos done, %3 elapsed</source>
        <translation>Готово фотографий: %1 из %2, прошло %3</translation>
    </message>
    <message>
        <source>Unable to open the directory.</source>
        <translation>Не удаётся открыть папку.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>%1 photos have the same name as another photo of the list; later ones will replace earlier results.</source>
        <translation>Фотографий с тем же именем, что у другой фотографии списка: %1; более поздние заменят прежние результаты.</translation>
    </message>
    <message>
        <source>Number them</source>
        <translation>Пронумеровать</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
</context>
<context>
    <name>Tfrm_Settings</name>
    <message>
        <source>Output settings</source>
        <translation>Параметры вывода</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Keep proportions of source image</source>
        <translation>Сохранять пропорции исходного изображения</translation>
    </message>
    <message>
        <source>Keep settings of source image</source>
        <translation>Сохранять параметры исходного изображения</translation>
    </message>
    <message>
        <source>Rotate photos upright (EXIF orientation)</source>
        <translation>Поворачивать фотографии вертикально (ориентация EXIF)</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Фильтр:</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Положение:</translation>
    </message>
    <message>
        <source>Margin X:</source>
        <translation>Отступ X:</translation>
    </message>
    <message>
        <source>Margin Y:</source>
        <translation>Отступ Y:</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
    <message>
        <source>Color space:</source>
        <translation>Цветовое пространство:</translation>
    </message>
    <message>
        <source>DCT method:</source>
        <translation>Метод DCT:</translation>
    </message>
    <message>
        <source>Smoothing:</source>
        <translation>Сглаживание:</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>Прогрессивный</translation>
    </message>
    <message>
        <source>Optimal Huffman</source>
        <translation>Оптимальный Хаффман</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Чересстрочный</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Сжатие:</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>Без сжатия</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Низкое</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Среднее</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Высокое</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>Очень высокое</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Максимальное</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>Метаданные:</translation>
    </message>
    <message>
        <source>Convert colours to sRGB</source>
        <translation>Преобразовывать цвета в sRGB</translation>
    </message>
    <message>
        <source>Keep the folder tree of added folders</source>
        <translation>Сохранять структуру добавленных папок</translation>
    </message>
    <message>
        <source>Replace them</source>
        <translation>Заменять</translation>
    </message>
    <message>
        <source>Skip the photo</source>
        <translation>Пропускать фотографию</translation>
    </message>
    <message>
        <source>Keep both (numbered name)</source>
        <translation>Сохранять оба (имя с номером)</translation>
    </message>
    <message>
        <source>Existing files:</source>
        <translation>Существующие файлы:</translation>
    </message>
    <message>
        <source>Keep the file time of the photo</source>
        <translation>Сохранять время файла фотографии</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
    </message>
    <message>
        <source>The highest quality whose file fits within this size; Off: the quality above</source>
        <translation>Наивысшее качество, при котором файл укладывается в этот размер; Выкл.: качество выше</translation>
    </message>
    <message>
        <source>Target file size:</source>
        <translation>Целевой размер файла:</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Без потерь</translation>
    </message>
    <message>
        <source>Speed (0 slowest, 10 fastest):</source>
        <translation>Скорость (0 — самая медленная, 10 — самая быстрая):</translation>
    </message>
    <message>
        <source>Chroma subsampling:</source>
        <translation>Субдискретизация цветности:</translation>
    </message>
    <message>
        <source>Effort (1 fastest, 9 smallest):</source>
        <translation>Усилие (1 — быстрее всего, 9 — меньше всего):</translation>
    </message>
</context>
<context>
    <name>Tfrm_Size</name>
    <message>
        <source>Edit custom size</source>
        <translation>Изменить свой размер</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Ширина:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Высота:</translation>
    </message>
    <message>
        <source>Width x height</source>
        <translation>Ширина x высота</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Длинная сторона</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Короткая сторона</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Проценты</translation>
    </message>
    <message>
        <source>Size by:</source>
        <translation>Размер по:</translation>
    </message>
    <message>
        <source>Long edge:</source>
        <translation>Длинная сторона:</translation>
    </message>
    <message>
        <source>Short edge:</source>
        <translation>Короткая сторона:</translation>
    </message>
    <message>
        <source>Percent:</source>
        <translation>Проценты:</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Update</source>
        <translation>Обновление</translation>
    </message>
    <message>
        <source>A new version is online: %1

Would you like to visit the home page now?
</source>
        <translation>Доступна новая версия: %1

Открыть домашнюю страницу сейчас?
</translation>
    </message>
    <message>
        <source>No update available.</source>
        <translation>Обновлений нет.</translation>
    </message>
</context>
</TS>
