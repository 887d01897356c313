<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>Captions</name>
    <message>
        <source>JPEG Format (*.jpg)</source>
        <translation>JPEG 格式 (*.jpg)</translation>
    </message>
    <message>
        <source>PNG Format (*.png)</source>
        <translation>PNG 格式 (*.png)</translation>
    </message>
    <message>
        <source>BMP Format (*.bmp)</source>
        <translation>BMP 格式 (*.bmp)</translation>
    </message>
    <message>
        <source>GIF Format (*.gif)</source>
        <translation>GIF 格式 (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Format (*.tif)</source>
        <translation>TIFF 格式 (*.tif)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>No change</source>
        <translation>不更改</translation>
    </message>
    <message>
        <source>GrayScale</source>
        <translation>灰度</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>顶部居中</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左侧</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右侧</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>底部居中</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>右下</translation>
    </message>
    <message>
        <source>handheld PC</source>
        <translation>掌上电脑</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>自定义大小</translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation>全部保留</translation>
    </message>
    <message>
        <source>Remove private data (location, serial numbers, owner)</source>
        <translation>删除隐私数据（位置、序列号、所有者）</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Long edge %1 (Custom size)</source>
        <translation>长边 %1（自定义大小）</translation>
    </message>
    <message>
        <source>Short edge %1 (Custom size)</source>
        <translation>短边 %1（自定义大小）</translation>
    </message>
    <message>
        <source>WebP Format (*.webp)</source>
        <translation>WebP 格式 (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Format (*.avif)</source>
        <translation>AVIF 格式 (*.avif)</translation>
    </message>
    <message>
        <source>HEIC Format (*.heic)</source>
        <translation>HEIC 格式 (*.heic)</translation>
    </message>
    <message>
        <source>JPEG XL Format (*.jxl)</source>
        <translation>JPEG XL 格式 (*.jxl)</translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>Select at least one task: resize, convert, rename or add watermark.</source>
        <translation>请至少选择一项任务：调整大小、转换、重命名或添加水印。</translation>
    </message>
    <message>
        <source>Unable to create directory</source>
        <translation>无法创建文件夹</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>无法写入 %1</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>无法读取 %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>无法打开文件“%1”。%2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>无法创建文件“%1”。%2</translation>
    </message>
    <message>
        <source>Searching for photos... %1 found</source>
        <translation>正在搜索照片... 已找到 %1 张</translation>
    </message>
    <message>
        <source>Adding images... %1 of %2</source>
        <translation>正在添加图像... 第 %1 张，共 %2 张</translation>
    </message>
    <message>
        <source>The watermark file %1 does not exist. The photos will be written without a watermark.</source>
        <translation>水印文件 %1 不存在。照片将不带水印写入。</translation>
    </message>
</context>
<context>
    <name>DialogParts</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>HelpCommand</name>
    <message>
        <source>Information</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>The help file is not found. Please re-install the program.</source>
        <translation>找不到帮助文件。请重新安装程序。</translation>
    </message>
</context>
<context>
    <name>IntakeSources</name>
    <message>
        <source>Select a directory containing photos.</source>
        <translation>请选择包含照片的文件夹。</translation>
    </message>
</context>
<context>
    <name>PhotoFilters</name>
    <message>
        <source>All (%1)</source>
        <translation>全部 (%1)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpg)</source>
        <translation>JPEG 图像文件 (*.jpg)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpeg)</source>
        <translation>JPEG 图像文件 (*.jpeg)</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>位图 (*.bmp)</translation>
    </message>
    <message>
        <source>Icons (*.ico)</source>
        <translation>图标 (*.ico)</translation>
    </message>
    <message>
        <source>GIF Image (*.gif)</source>
        <translation>GIF 图像 (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Image (*.tif;*.tiff)</source>
        <translation>TIFF 图像 (*.tif;*.tiff)</translation>
    </message>
    <message>
        <source>JPEG 2000 (*.j2k;*.jp2;*.jpx)</source>
        <translation>JPEG 2000 (*.j2k;*.jp2;*.jpx)</translation>
    </message>
    <message>
        <source>WebP Image (*.webp)</source>
        <translation>WebP 图像 (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Image (*.avif)</source>
        <translation>AVIF 图像 (*.avif)</translation>
    </message>
    <message>
        <source>HEIC/HEIF Image (*.heic;*.heif)</source>
        <translation>HEIC/HEIF 图像 (*.heic;*.heif)</translation>
    </message>
    <message>
        <source>JPEG XL Image (*.jxl)</source>
        <translation>JPEG XL 图像 (*.jxl)</translation>
    </message>
    <message>
        <source>Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</source>
        <translation>相机 RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>所有文件 (*)</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Photo Size</source>
        <translation>照片尺寸</translation>
    </message>
</context>
<context>
    <name>PhotoProperties</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>文件夹</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source> (%1 bytes)</source>
        <translation>（%1 字节）</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>创建时间</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>修改时间</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>访问时间</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>权限</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>格式</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 像素</translation>
    </message>
    <message>
        <source>Bit depth</source>
        <translation>位深度</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>相机</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>拍摄日期</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>曝光时间</translation>
    </message>
    <message>
        <source>F-number</source>
        <translation>光圈值</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>焦距</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>ISO 感光度</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>软件</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>版权</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>%1 属性</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>原图</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Show the photo as it is</source>
        <translation>按原样显示照片</translation>
    </message>
    <message>
        <source>Show the photo as the run would write it with these options</source>
        <translation>按当前选项处理后写出的样子显示照片</translation>
    </message>
    <message>
        <source> (from %1%2)</source>
        <translation>（原图 %1%2）</translation>
    </message>
    <message>
        <source>about %1 in all</source>
        <translation>总计约 %1</translation>
    </message>
</context>
<context>
    <name>ProjectDialogs</name>
    <message>
        <source>Corvisk Tessarine File (*.ctj)</source>
        <translation>Corvisk Tessarine 文件 (*.ctj)</translation>
    </message>
</context>
<context>
    <name>TaskPanel</name>
    <message>
        <source>Save to:</source>
        <translation>保存到：</translation>
    </message>
    <message>
        <source>Browse for folder</source>
        <translation>浏览文件夹</translation>
    </message>
    <message>
        <source>Change the height and width of images.</source>
        <translation>更改图像的高度和宽度。</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>调整大小</translation>
    </message>
    <message>
        <source>Edit custom size</source>
        <translation>编辑自定义大小</translation>
    </message>
    <message>
        <source>Save images in other graphic format.</source>
        <translation>以其他图形格式保存图像。</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Change the name of images.</source>
        <translation>更改图像的名称。</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>重命名</translation>
    </message>
    <message>
        <source>Add the watermark to images.</source>
        <translation>为图像添加水印。</translation>
    </message>
    <message>
        <source>Add watermark</source>
        <translation>添加水印</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>选择图像</translation>
    </message>
    <message>
        <source>Specify a directory where images should be saved.</source>
        <translation>请指定保存图像的文件夹。</translation>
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
        <translation>文本后接序号。含 { 时即为完整名称：
{name}  照片的名称
{n}  序号；{n:3} 为三位数 (007)
{date}  拍摄日期；{date:%Y%m%d} 为 strftime 格式
{width}, {height}  结果的尺寸
{camera}  相机型号
{folder}  照片所在文件夹
{{  一个花括号</translation>
    </message>
</context>
<context>
    <name>Tfrm_About</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Corvisk Tessarine is a batch photo processor: it resizes, converts, renames and watermarks a list of photos in one run, in the window or with the tessarine-batch command.</source>
        <translation>Corvisk Tessarine 是一款照片批处理程序：可在窗口中或通过 tessarine-batch 命令，一次性对一组照片调整大小、转换格式、重命名并添加水印。</translation>
    </message>
    <message>
        <source>This program uses the following libraries, under their own licences:</source>
        <translation>本程序使用以下程序库，各自遵循其许可证：</translation>
    </message>
    <message>
        <source>The full texts are installed with each library, in /usr/share/doc/&lt;package&gt;/copyright.</source>
        <translation>完整文本随各程序库一同安装，位于 /usr/share/doc/&lt;package&gt;/copyright。</translation>
    </message>
</context>
<context>
    <name>Tfrm_Insert</name>
    <message>
        <source>Searching for photos...</source>
        <translation>正在搜索照片...</translation>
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
        <translation>新建</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>打开...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>另存为...</translation>
    </message>
    <message>
        <source>Process Photos</source>
        <translation>处理照片</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>添加文件夹...</translation>
    </message>
    <message>
        <source>Add Photos...</source>
        <translation>添加照片...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>属性...</translation>
    </message>
    <message>
        <source>Output Settings...</source>
        <translation>输出设置...</translation>
    </message>
    <message>
        <source>Check for Update on Startup</source>
        <translation>启动时检查更新</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>检查更新...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>关于...</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>新建 (Ctrl+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>打开 (Ctrl+O)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>保存 (Ctrl+S)</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>添加文件夹</translation>
    </message>
    <message>
        <source>Add Photos (Ctrl+D)</source>
        <translation>添加照片 (Ctrl+D)</translation>
    </message>
    <message>
        <source>Remove (Del)</source>
        <translation>移除 (Del)</translation>
    </message>
    <message>
        <source>Process Photos (F9)</source>
        <translation>处理照片 (F9)</translation>
    </message>
    <message>
        <source>Output Settings (F10)</source>
        <translation>输出设置 (F10)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>帮助 (F1)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>工具栏</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>照片</translation>
    </message>
    <message>
        <source>Process log</source>
        <translation>处理日志</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>To add photos use the Add button.
You can also drag photos from your file manager.</source>
        <translation>要添加照片，请使用“添加”按钮。
也可以从文件管理器中拖入照片。</translation>
    </message>
    <message>
        <source>Close without Saving</source>
        <translation>关闭而不保存</translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 张图像</translation>
    </message>
    <message numerus="yes">
        <source>%n images</source>
        <translation>
            <numerusform>%n 张图像</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n selected)</source>
        <translation>
            <numerusform> (已选择 %n 张)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to restore default settings?</source>
        <translation>确定要恢复默认设置吗？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>%1 of %2 photos done, %3 elapsed</source>
        <translation>已完成 %1/%2 张照片，已用时 %3</translation>
    </message>
    <message>
        <source>Unable to open the directory.</source>
        <translation>无法打开文件夹。</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>%1 photos have the same name as another photo of the list; later ones will replace earlier results.</source>
        <translation>有 %1 张照片与列表中另一张照片同名；后面的结果将替换前面的结果。</translation>
    </message>
    <message>
        <source>Number them</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>替换</translation>
    </message>
</context>
<context>
    <name>Tfrm_Settings</name>
    <message>
        <source>Output settings</source>
        <translation>输出设置</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Keep proportions of source image</source>
        <translation>保持源图像的比例</translation>
    </message>
    <message>
        <source>Keep settings of source image</source>
        <translation>保留源图像的设置</translation>
    </message>
    <message>
        <source>Rotate photos upright (EXIF orientation)</source>
        <translation>将照片旋转为正向（EXIF 方向）</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>滤镜：</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>水印</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>位置：</translation>
    </message>
    <message>
        <source>Margin X:</source>
        <translation>边距 X：</translation>
    </message>
    <message>
        <source>Margin Y:</source>
        <translation>边距 Y：</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>质量</translation>
    </message>
    <message>
        <source>Color space:</source>
        <translation>色彩空间：</translation>
    </message>
    <message>
        <source>DCT method:</source>
        <translation>DCT 方法：</translation>
    </message>
    <message>
        <source>Smoothing:</source>
        <translation>平滑：</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>渐进式</translation>
    </message>
    <message>
        <source>Optimal Huffman</source>
        <translation>优化哈夫曼编码</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>隔行扫描</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>压缩：</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>不压缩</translation>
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
        <translation>很高</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>最高</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>元数据：</translation>
    </message>
    <message>
        <source>Convert colours to sRGB</source>
        <translation>将颜色转换为 sRGB</translation>
    </message>
    <message>
        <source>Keep the folder tree of added folders</source>
        <translation>保留所添加文件夹的目录结构</translation>
    </message>
    <message>
        <source>Replace them</source>
        <translation>替换</translation>
    </message>
    <message>
        <source>Skip the photo</source>
        <translation>跳过该照片</translation>
    </message>
    <message>
        <source>Keep both (numbered name)</source>
        <translation>都保留（编号名称）</translation>
    </message>
    <message>
        <source>Existing files:</source>
        <translation>已有文件：</translation>
    </message>
    <message>
        <source>Keep the file time of the photo</source>
        <translation>保留照片的文件时间</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The highest quality whose file fits within this size; Off: the quality above</source>
        <translation>文件不超过此大小的最高质量；关闭：使用上面的质量</translation>
    </message>
    <message>
        <source>Target file size:</source>
        <translation>目标文件大小：</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>无损</translation>
    </message>
    <message>
        <source>Speed (0 slowest, 10 fastest):</source>
        <translation>速度（0 最慢，10 最快）：</translation>
    </message>
    <message>
        <source>Chroma subsampling:</source>
        <translation>色度子采样：</translation>
    </message>
    <message>
        <source>Effort (1 fastest, 9 smallest):</source>
        <translation>压缩力度（1 最快，9 最小）：</translation>
    </message>
</context>
<context>
    <name>Tfrm_Size</name>
    <message>
        <source>Edit custom size</source>
        <translation>编辑自定义大小</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>宽度：</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>高度：</translation>
    </message>
    <message>
        <source>Width x height</source>
        <translation>宽 x 高</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>长边</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>短边</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>百分比</translation>
    </message>
    <message>
        <source>Size by:</source>
        <translation>尺寸依据：</translation>
    </message>
    <message>
        <source>Long edge:</source>
        <translation>长边：</translation>
    </message>
    <message>
        <source>Short edge:</source>
        <translation>短边：</translation>
    </message>
    <message>
        <source>Percent:</source>
        <translation>百分比：</translation>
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
        <translation>有新版本可用：%1

现在访问主页吗？
</translation>
    </message>
    <message>
        <source>No update available.</source>
        <translation>没有可用的更新。</translation>
    </message>
</context>
</TS>
