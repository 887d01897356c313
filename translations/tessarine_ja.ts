<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>Captions</name>
    <message>
        <source>JPEG Format (*.jpg)</source>
        <translation>JPEG 形式 (*.jpg)</translation>
    </message>
    <message>
        <source>PNG Format (*.png)</source>
        <translation>PNG 形式 (*.png)</translation>
    </message>
    <message>
        <source>BMP Format (*.bmp)</source>
        <translation>BMP 形式 (*.bmp)</translation>
    </message>
    <message>
        <source>GIF Format (*.gif)</source>
        <translation>GIF 形式 (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Format (*.tif)</source>
        <translation>TIFF 形式 (*.tif)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>既定</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>No change</source>
        <translation>変更なし</translation>
    </message>
    <message>
        <source>GrayScale</source>
        <translation>グレースケール</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>中央上</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>中央下</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>handheld PC</source>
        <translation>ハンドヘルド PC</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>カスタム サイズ</translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation>すべて保持</translation>
    </message>
    <message>
        <source>Remove private data (location, serial numbers, owner)</source>
        <translation>個人データを削除 (位置情報、シリアル番号、所有者)</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>Long edge %1 (Custom size)</source>
        <translation>長辺 %1 (カスタム サイズ)</translation>
    </message>
    <message>
        <source>Short edge %1 (Custom size)</source>
        <translation>短辺 %1 (カスタム サイズ)</translation>
    </message>
    <message>
        <source>WebP Format (*.webp)</source>
        <translation>WebP 形式 (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Format (*.avif)</source>
        <translation>AVIF 形式 (*.avif)</translation>
    </message>
    <message>
        <source>HEIC Format (*.heic)</source>
        <translation>HEIC 形式 (*.heic)</translation>
    </message>
    <message>
        <source>JPEG XL Format (*.jxl)</source>
        <translation>JPEG XL 形式 (*.jxl)</translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>Select at least one task: resize, convert, rename or add watermark.</source>
        <translation>サイズ変更、変換、名前の変更、透かしの追加のうち、少なくとも 1 つの処理を選択してください。</translation>
    </message>
    <message>
        <source>Unable to create directory</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>%1 に書き込めません</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>%1 を読み込めません</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>ファイル「%1」を開けません。%2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>ファイル「%1」を作成できません。%2</translation>
    </message>
    <message>
        <source>Searching for photos... %1 found</source>
        <translation>写真を検索しています... %1 件見つかりました</translation>
    </message>
    <message>
        <source>Adding images... %1 of %2</source>
        <translation>画像を追加しています... %1 / %2</translation>
    </message>
    <message>
        <source>The watermark file %1 does not exist. The photos will be written without a watermark.</source>
        <translation>透かしファイル %1 がありません。写真は透かしなしで書き出されます。</translation>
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
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>HelpCommand</name>
    <message>
        <source>Information</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>The help file is not found. Please re-install the program.</source>
        <translation>ヘルプ ファイルが見つかりません。プログラムを再インストールしてください。</translation>
    </message>
</context>
<context>
    <name>IntakeSources</name>
    <message>
        <source>Select a directory containing photos.</source>
        <translation>写真が入っているフォルダーを選択してください。</translation>
    </message>
</context>
<context>
    <name>PhotoFilters</name>
    <message>
        <source>All (%1)</source>
        <translation>すべて (%1)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpg)</source>
        <translation>JPEG 画像ファイル (*.jpg)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpeg)</source>
        <translation>JPEG 画像ファイル (*.jpeg)</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>ビットマップ (*.bmp)</translation>
    </message>
    <message>
        <source>Icons (*.ico)</source>
        <translation>アイコン (*.ico)</translation>
    </message>
    <message>
        <source>GIF Image (*.gif)</source>
        <translation>GIF 画像 (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Image (*.tif;*.tiff)</source>
        <translation>TIFF 画像 (*.tif;*.tiff)</translation>
    </message>
    <message>
        <source>JPEG 2000 (*.j2k;*.jp2;*.jpx)</source>
        <translation>JPEG 2000 (*.j2k;*.jp2;*.jpx)</translation>
    </message>
    <message>
        <source>WebP Image (*.webp)</source>
        <translation>WebP 画像 (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Image (*.avif)</source>
        <translation>AVIF 画像 (*.avif)</translation>
    </message>
    <message>
        <source>HEIC/HEIF Image (*.heic;*.heif)</source>
        <translation>HEIC/HEIF 画像 (*.heic;*.heif)</translation>
    </message>
    <message>
        <source>JPEG XL Image (*.jxl)</source>
        <translation>JPEG XL 画像 (*.jxl)</translation>
    </message>
    <message>
        <source>Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</source>
        <translation>カメラ RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Photo Size</source>
        <translation>写真のサイズ</translation>
    </message>
</context>
<context>
    <name>PhotoProperties</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source> (%1 bytes)</source>
        <translation> (%1 バイト)</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>作成日時</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>更新日時</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>アクセス日時</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>アクセス権</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>寸法</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 ピクセル</translation>
    </message>
    <message>
        <source>Bit depth</source>
        <translation>ビット深度</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>カメラ</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>撮影日時</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>露出時間</translation>
    </message>
    <message>
        <source>F-number</source>
        <translation>F 値</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>焦点距離</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>ISO 感度</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>向き</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>ソフトウェア</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>著作権</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>%1 のプロパティ</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>元の写真</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>結果</translation>
    </message>
    <message>
        <source>Show the photo as it is</source>
        <translation>写真をそのまま表示</translation>
    </message>
    <message>
        <source>Show the photo as the run would write it with these options</source>
        <translation>この設定で処理したときに書き出される写真を表示</translation>
    </message>
    <message>
        <source> (from %1%2)</source>
        <translation>（元の写真 %1%2）</translation>
    </message>
    <message>
        <source>about %1 in all</source>
        <translation>合計 約 %1</translation>
    </message>
</context>
<context>
    <name>ProjectDialogs</name>
    <message>
        <source>Corvisk Tessarine File (*.ctj)</source>
        <translation>Corvisk Tessarine ファイル (*.ctj)</translation>
    </message>
</context>
<context>
    <name>TaskPanel</name>
    <message>
        <source>Save to:</source>
        <translation>保存先:</translation>
    </message>
    <message>
        <source>Browse for folder</source>
        <translation>フォルダーを参照</translation>
    </message>
    <message>
        <source>Change the height and width of images.</source>
        <translation>画像の高さと幅を変更します。</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>サイズ変更</translation>
    </message>
    <message>
        <source>Edit custom size</source>
        <translation>カスタム サイズの編集</translation>
    </message>
    <message>
        <source>Save images in other graphic format.</source>
        <translation>画像を別の形式で保存します。</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>変換</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Change the name of images.</source>
        <translation>画像の名前を変更します。</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>Add the watermark to images.</source>
        <translation>画像に透かしを追加します。</translation>
    </message>
    <message>
        <source>Add watermark</source>
        <translation>透かしの追加</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>画像の選択</translation>
    </message>
    <message>
        <source>Specify a directory where images should be saved.</source>
        <translation>画像を保存するフォルダーを指定してください。</translation>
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
        <translation>テキストの後に連番が付きます。{ を含むと名前全体になります:
{name}  写真の名前
{n}  連番。{n:3} で 3 桁 (007)
{date}  撮影日。{date:%Y%m%d} で strftime 形式
{width}, {height}  結果のサイズ
{camera}  カメラの機種
{folder}  写真のフォルダー
{{  波かっこ</translation>
    </message>
</context>
<context>
    <name>Tfrm_About</name>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>バージョン %1</translation>
    </message>
    <message>
        <source>Corvisk Tessarine is a batch photo processor: it resizes, converts, renames and watermarks a list of photos in one run, in the window or with the tessarine-batch command.</source>
        <translation>Corvisk Tessarine は写真の一括処理プログラムです。写真のリストをまとめてサイズ変更、形式変換、名前の変更、透かしの追加を行います。ウィンドウからでも tessarine-batch コマンドからでも使えます。</translation>
    </message>
    <message>
        <source>This program uses the following libraries, under their own licences:</source>
        <translation>このプログラムは次のライブラリを、それぞれのライセンスのもとで使用しています:</translation>
    </message>
    <message>
        <source>The full texts are installed with each library, in /usr/share/doc/&lt;package&gt;/copyright.</source>
        <translation>全文は各ライブラリとともに /usr/share/doc/&lt;package&gt;/copyright にインストールされます。</translation>
    </message>
</context>
<context>
    <name>Tfrm_Insert</name>
    <message>
        <source>Searching for photos...</source>
        <translation>写真を検索しています...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>中止</translation>
    </message>
</context>
<context>
    <name>Tfrm_Main</name>
    <message>
        <source>New</source>
        <translation>新規</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>開く...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>名前を付けて保存...</translation>
    </message>
    <message>
        <source>Process Photos</source>
        <translation>写真を処理</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>貼り付け</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>フォルダーを追加...</translation>
    </message>
    <message>
        <source>Add Photos...</source>
        <translation>写真を追加...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>プロパティ...</translation>
    </message>
    <message>
        <source>Output Settings...</source>
        <translation>出力設定...</translation>
    </message>
    <message>
        <source>Check for Update on Startup</source>
        <translation>起動時に更新を確認</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>既定の設定に戻す</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>更新を確認...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>バージョン情報...</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>新規 (Ctrl+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>開く (Ctrl+O)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>保存 (Ctrl+S)</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>フォルダーを追加</translation>
    </message>
    <message>
        <source>Add Photos (Ctrl+D)</source>
        <translation>写真を追加 (Ctrl+D)</translation>
    </message>
    <message>
        <source>Remove (Del)</source>
        <translation>削除 (Del)</translation>
    </message>
    <message>
        <source>Process Photos (F9)</source>
        <translation>写真を処理 (F9)</translation>
    </message>
    <message>
        <source>Output Settings (F10)</source>
        <translation>出力設定 (F10)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>ヘルプ (F1)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>編集</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>ツールバー</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>写真</translation>
    </message>
    <message>
        <source>Process log</source>
        <translation>処理ログ</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>フォルダーを開く</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>To add photos use the Add button.
You can also drag photos from your file manager.</source>
        <translation>写真を追加するには [追加] ボタンを使います。
ファイル マネージャーから写真をドラッグすることもできます。</translation>
    </message>
    <message>
        <source>Close without Saving</source>
        <translation>保存せずに閉じる</translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 枚の画像</translation>
    </message>
    <message numerus="yes">
        <source>%n images</source>
        <translation>
            <numerusform>%n 枚の画像</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n selected)</source>
        <translation>
            <numerusform> (%n 枚を選択)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to restore default settings?</source>
        <translation>既定の設定に戻してもよろしいですか?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1 of %2 photos done, %3 elapsed</source>
        <translation>%1 / %2 枚の写真が完了、経過時間 %3</translation>
    </message>
    <message>
        <source>Unable to open the directory.</source>
        <translation>フォルダーを開けません。</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>続行</translation>
    </message>
    <message>
        <source>%1 photos have the same name as another photo of the list; later ones will replace earlier results.</source>
        <translation>リスト内の別の写真と同じ名前の写真が %1 枚あります。後の結果が前の結果を置き換えます。</translation>
    </message>
    <message>
        <source>Number them</source>
        <translation>番号を付ける</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換える</translation>
    </message>
</context>
<context>
    <name>Tfrm_Settings</name>
    <message>
        <source>Output settings</source>
        <translation>出力設定</translation>
    </message>
    <message>
        <source>General</source>
        <translation>全般</translation>
    </message>
    <message>
        <source>Keep proportions of source image</source>
        <translation>元の画像の縦横比を保持する</translation>
    </message>
    <message>
        <source>Keep settings of source image</source>
        <translation>元の画像の設定を保持する</translation>
    </message>
    <message>
        <source>Rotate photos upright (EXIF orientation)</source>
        <translation>写真を正しい向きに回転する (EXIF の向き)</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>フィルター:</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>透かし</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>位置:</translation>
    </message>
    <message>
        <source>Margin X:</source>
        <translation>余白 X:</translation>
    </message>
    <message>
        <source>Margin Y:</source>
        <translation>余白 Y:</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
    <message>
        <source>Color space:</source>
        <translation>色空間:</translation>
    </message>
    <message>
        <source>DCT method:</source>
        <translation>DCT 方式:</translation>
    </message>
    <message>
        <source>Smoothing:</source>
        <translation>スムージング:</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>プログレッシブ</translation>
    </message>
    <message>
        <source>Optimal Huffman</source>
        <translation>最適ハフマン</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>インターレース</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>圧縮:</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>非圧縮</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>非常に高い</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>最高</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>メタデータ:</translation>
    </message>
    <message>
        <source>Convert colours to sRGB</source>
        <translation>色を sRGB に変換する</translation>
    </message>
    <message>
        <source>Keep the folder tree of added folders</source>
        <translation>追加したフォルダーの階層を保持する</translation>
    </message>
    <message>
        <source>Replace them</source>
        <translation>置き換える</translation>
    </message>
    <message>
        <source>Skip the photo</source>
        <translation>写真をスキップ</translation>
    </message>
    <message>
        <source>Keep both (numbered name)</source>
        <translation>両方を保持 (番号付きの名前)</translation>
    </message>
    <message>
        <source>Existing files:</source>
        <translation>既存のファイル:</translation>
    </message>
    <message>
        <source>Keep the file time of the photo</source>
        <translation>写真のファイル日時を保持する</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>The highest quality whose file fits within this size; Off: the quality above</source>
        <translation>ファイルがこのサイズに収まる最高の画質。オフ: 上の画質</translation>
    </message>
    <message>
        <source>Target file size:</source>
        <translation>目標ファイル サイズ:</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>ロスレス</translation>
    </message>
    <message>
        <source>Speed (0 slowest, 10 fastest):</source>
        <translation>速度（0 が最も遅く、10 が最も速い）:</translation>
    </message>
    <message>
        <source>Chroma subsampling:</source>
        <translation>色差サブサンプリング:</translation>
    </message>
    <message>
        <source>Effort (1 fastest, 9 smallest):</source>
        <translation>圧縮の労力（1 が最速、9 が最小）:</translation>
    </message>
</context>
<context>
    <name>Tfrm_Size</name>
    <message>
        <source>Edit custom size</source>
        <translation>カスタム サイズの編集</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>幅:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>高さ:</translation>
    </message>
    <message>
        <source>Width x height</source>
        <translation>幅 x 高さ</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>パーセント</translation>
    </message>
    <message>
        <source>Size by:</source>
        <translation>サイズの基準:</translation>
    </message>
    <message>
        <source>Long edge:</source>
        <translation>長辺:</translation>
    </message>
    <message>
        <source>Short edge:</source>
        <translation>短辺:</translation>
    </message>
    <message>
        <source>Percent:</source>
        <translation>パーセント:</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>A new version is online: %1

Would you like to visit the home page now?
</source>
        <translation>新しいバージョンが公開されています: %1

今すぐホームページを開きますか?
</translation>
    </message>
    <message>
        <source>No update available.</source>
        <translation>利用可能な更新はありません。</translation>
    </message>
</context>
</TS>
