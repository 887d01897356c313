<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>Captions</name>
    <message>
        <source>JPEG Format (*.jpg)</source>
        <translation>Formato JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>PNG Format (*.png)</source>
        <translation>Formato PNG (*.png)</translation>
    </message>
    <message>
        <source>BMP Format (*.bmp)</source>
        <translation>Formato BMP (*.bmp)</translation>
    </message>
    <message>
        <source>GIF Format (*.gif)</source>
        <translation>Formato GIF (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Format (*.tif)</source>
        <translation>Formato TIFF (*.tif)</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhum</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>padrão</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Máx.</translation>
    </message>
    <message>
        <source>No change</source>
        <translation>Sem alteração</translation>
    </message>
    <message>
        <source>GrayScale</source>
        <translation>Tons de cinza</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>Superior esquerdo</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>Superior central</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>Superior direito</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Esquerda</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Direita</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>Inferior esquerdo</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>Inferior central</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>Inferior direito</translation>
    </message>
    <message>
        <source>handheld PC</source>
        <translation>PC de mão</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Tamanho personalizado</translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation>Manter todos</translation>
    </message>
    <message>
        <source>Remove private data (location, serial numbers, owner)</source>
        <translation>Remover dados privados (localização, números de série, proprietário)</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Remover todos</translation>
    </message>
    <message>
        <source>Long edge %1 (Custom size)</source>
        <translation>Lado maior %1 (tamanho personalizado)</translation>
    </message>
    <message>
        <source>Short edge %1 (Custom size)</source>
        <translation>Lado menor %1 (tamanho personalizado)</translation>
    </message>
    <message>
        <source>WebP Format (*.webp)</source>
        <translation>Formato WebP (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Format (*.avif)</source>
        <translation>Formato AVIF (*.avif)</translation>
    </message>
    <message>
        <source>HEIC Format (*.heic)</source>
        <translation>Formato HEIC (*.heic)</translation>
    </message>
    <message>
        <source>JPEG XL Format (*.jxl)</source>
        <translation>Formato JPEG XL (*.jxl)</translation>
    </message>
</context>
<context>
    <name>CoreMessages</name>
    <message>
        <source>Select at least one task: resize, convert, rename or add watermark.</source>
        <translation>Selecione pelo menos uma tarefa: redimensionar, converter, renomear ou adicionar marca d&apos;água.</translation>
    </message>
    <message>
        <source>Unable to create directory</source>
        <translation>Não foi possível criar a pasta</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Não foi possível gravar em %1</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>Não foi possível ler %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Não foi possível abrir o arquivo &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Não foi possível criar o arquivo &quot;%1&quot;. %2</translation>
    </message>
    <message>
        <source>Searching for photos... %1 found</source>
        <translation>Procurando fotos... %1 encontradas</translation>
    </message>
    <message>
        <source>Adding images... %1 of %2</source>
        <translation>Adicionando imagens... %1 de %2</translation>
    </message>
    <message>
        <source>The watermark file %1 does not exist. The photos will be written without a watermark.</source>
        <translation>O arquivo de marca d&apos;água %1 não existe. As fotos serão gravadas sem marca d&apos;água.</translation>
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
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>HelpCommand</name>
    <message>
        <source>Information</source>
        <translation>Informação</translation>
    </message>
    <message>
        <source>The help file is not found. Please re-install the program.</source>
        <translation>O arquivo de ajuda não foi encontrado. Reinstale o programa.</translation>
    </message>
</context>
<context>
    <name>IntakeSources</name>
    <message>
        <source>Select a directory containing photos.</source>
        <translation>Selecione uma pasta que contenha fotos.</translation>
    </message>
</context>
<context>
    <name>PhotoFilters</name>
    <message>
        <source>All (%1)</source>
        <translation>Todos (%1)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpg)</source>
        <translation>Arquivo de imagem JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpeg)</source>
        <translation>Arquivo de imagem JPEG (*.jpeg)</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmaps (*.bmp)</translation>
    </message>
    <message>
        <source>Icons (*.ico)</source>
        <translation>Ícones (*.ico)</translation>
    </message>
    <message>
        <source>GIF Image (*.gif)</source>
        <translation>Imagem GIF (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Image (*.tif;*.tiff)</source>
        <translation>Imagem TIFF (*.tif;*.tiff)</translation>
    </message>
    <message>
        <source>JPEG 2000 (*.j2k;*.jp2;*.jpx)</source>
        <translation>JPEG 2000 (*.j2k;*.jp2;*.jpx)</translation>
    </message>
    <message>
        <source>WebP Image (*.webp)</source>
        <translation>Imagem WebP (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Image (*.avif)</source>
        <translation>Imagem AVIF (*.avif)</translation>
    </message>
    <message>
        <source>HEIC/HEIF Image (*.heic;*.heif)</source>
        <translation>Imagem HEIC/HEIF (*.heic;*.heif)</translation>
    </message>
    <message>
        <source>JPEG XL Image (*.jxl)</source>
        <translation>Imagem JPEG XL (*.jxl)</translation>
    </message>
    <message>
        <source>Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</source>
        <translation>RAW de câmera (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos os arquivos (*)</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Photo Size</source>
        <translation>Tamanho da foto</translation>
    </message>
</context>
<context>
    <name>PhotoProperties</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source> (%1 bytes)</source>
        <translation> (%1 bytes)</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Criado</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Modificado</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Último acesso</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permissões</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Dimensões</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 pixels</translation>
    </message>
    <message>
        <source>Bit depth</source>
        <translation>Profundidade de bits</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Câmera</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Data da foto</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>Tempo de exposição</translation>
    </message>
    <message>
        <source>F-number</source>
        <translation>Número f</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>Distância focal</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>Velocidade ISO</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientação</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Direitos autorais</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>Propriedades de %1</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Pré-visualização</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Resultado</translation>
    </message>
    <message>
        <source>Show the photo as it is</source>
        <translation>Mostrar a foto como ela é</translation>
    </message>
    <message>
        <source>Show the photo as the run would write it with these options</source>
        <translation>Mostrar a foto como o processamento a gravaria com estas opções</translation>
    </message>
    <message>
        <source> (from %1%2)</source>
        <translation> (de %1%2)</translation>
    </message>
    <message>
        <source>about %1 in all</source>
        <translation>cerca de %1 no total</translation>
    </message>
</context>
<context>
    <name>ProjectDialogs</name>
    <message>
        <source>Corvisk Tessarine File (*.ctj)</source>
        <translation>Arquivo do Corvisk Tessarine (*.ctj)</translation>
    </message>
</context>
<context>
    <name>TaskPanel</name>
    <message>
        <source>Save to:</source>
        <translation>Salvar em:</translation>
    </message>
    <message>
        <source>Browse for folder</source>
        <translation>Procurar pasta</translation>
    </message>
    <message>
        <source>Change the height and width of images.</source>
        <translation>Alterar a altura e a largura das imagens.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Redimensionar</translation>
    </message>
    <message>
        <source>Edit custom size</source>
        <translation>Editar tamanho personalizado</translation>
    </message>
    <message>
        <source>Save images in other graphic format.</source>
        <translation>Salvar as imagens em outro formato gráfico.</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Converter</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Change the name of images.</source>
        <translation>Alterar o nome das imagens.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renomear</translation>
    </message>
    <message>
        <source>Add the watermark to images.</source>
        <translation>Adicionar a marca d&apos;água às imagens.</translation>
    </message>
    <message>
        <source>Add watermark</source>
        <translation>Adicionar marca d&apos;água</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>Selecionar imagem</translation>
    </message>
    <message>
        <source>Specify a directory where images should be saved.</source>
        <translation>Especifique a pasta onde as imagens serão salvas.</translation>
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
        <translation>Um texto é seguido do número sequencial. Com { ele é o nome inteiro:
{name}  o nome da foto
{n}  o número sequencial; {n:3} com três dígitos (007)
{date}  a data da foto; {date:%Y%m%d} no formato strftime
{width}, {height}  o tamanho do resultado
{camera}  o modelo da câmera
{folder}  a pasta da foto
{{  uma chave</translation>
    </message>
</context>
<context>
    <name>Tfrm_About</name>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versão %1</translation>
    </message>
    <message>
        <source>Corvisk Tessarine is a batch photo processor: it resizes, converts, renames and watermarks a list of photos in one run, in the window or with the tessarine-batch command.</source>
        <translation>Corvisk Tessarine é um processador de fotos em lote: redimensiona, converte, renomeia e aplica marca d&apos;água a uma lista de fotos de uma só vez, na janela ou com o comando tessarine-batch.</translation>
    </message>
    <message>
        <source>This program uses the following libraries, under their own licences:</source>
        <translation>Este programa usa as seguintes bibliotecas, sob as suas próprias licenças:</translation>
    </message>
    <message>
        <source>The full texts are installed with each library, in /usr/share/doc/&lt;package&gt;/copyright.</source>
        <translation>Os textos completos são instalados com cada biblioteca, em /usr/share/doc/&lt;package&gt;/copyright.</translation>
    </message>
</context>
<context>
    <name>Tfrm_Insert</name>
    <message>
        <source>Searching for photos...</source>
        <translation>Procurando fotos...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interromper</translation>
    </message>
</context>
<context>
    <name>Tfrm_Main</name>
    <message>
        <source>New</source>
        <translation>Novo</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Abrir...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Salvar como...</translation>
    </message>
    <message>
        <source>Process Photos</source>
        <translation>Processar fotos</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Adicionar pasta...</translation>
    </message>
    <message>
        <source>Add Photos...</source>
        <translation>Adicionar fotos...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Propriedades...</translation>
    </message>
    <message>
        <source>Output Settings...</source>
        <translation>Configurações de saída...</translation>
    </message>
    <message>
        <source>Check for Update on Startup</source>
        <translation>Procurar atualizações ao iniciar</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>Restaurar configurações padrão</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>Procurar atualizações...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Sobre...</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>Novo (Ctrl+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>Abrir (Ctrl+O)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>Salvar (Ctrl+S)</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Adicionar pasta</translation>
    </message>
    <message>
        <source>Add Photos (Ctrl+D)</source>
        <translation>Adicionar fotos (Ctrl+D)</translation>
    </message>
    <message>
        <source>Remove (Del)</source>
        <translation>Remover (Del)</translation>
    </message>
    <message>
        <source>Process Photos (F9)</source>
        <translation>Processar fotos (F9)</translation>
    </message>
    <message>
        <source>Output Settings (F10)</source>
        <translation>Configurações de saída (F10)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>Ajuda (F1)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Editar</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configurações</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barra de ferramentas</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Fotos</translation>
    </message>
    <message>
        <source>Process log</source>
        <translation>Registro do processamento</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>Avançar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>To add photos use the Add button.
You can also drag photos from your file manager.</source>
        <translation>Para adicionar fotos use o botão Adicionar.
Você também pode arrastar fotos do seu gerenciador de arquivos.</translation>
    </message>
    <message>
        <source>Close without Saving</source>
        <translation>Fechar sem salvar</translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 imagem</translation>
    </message>
    <message numerus="yes">
        <source>%n images</source>
        <translation>
            <numerusform>%n imagem</numerusform>
            <numerusform>%n imagens</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n selected)</source>
        <translation>
            <numerusform> (%n selecionada)</numerusform>
            <numerusform> (%n selecionadas)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to restore default settings?</source>
        <translation>Tem certeza de que deseja restaurar as configurações padrão?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>%1 of %2 photos done, %3 elapsed</source>
        <translation>%1 de %2 fotos prontas, tempo decorrido %3</translation>
    </message>
    <message>
        <source>Unable to open the directory.</source>
        <translation>Não foi possível abrir a pasta.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuar</translation>
    </message>
    <message>
        <source>%1 photos have the same name as another photo of the list; later ones will replace earlier results.</source>
        <translation>%1 fotos têm o mesmo nome de outra foto da lista; as seguintes substituirão os resultados anteriores.</translation>
    </message>
    <message>
        <source>Number them</source>
        <translation>Numerá-las</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
</context>
<context>
    <name>Tfrm_Settings</name>
    <message>
        <source>Output settings</source>
        <translation>Configurações de saída</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Keep proportions of source image</source>
        <translation>Manter as proporções da imagem original</translation>
    </message>
    <message>
        <source>Keep settings of source image</source>
        <translation>Manter as configurações da imagem original</translation>
    </message>
    <message>
        <source>Rotate photos upright (EXIF orientation)</source>
        <translation>Girar as fotos para a posição correta (orientação EXIF)</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filtro:</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Marca d&apos;água</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Posição:</translation>
    </message>
    <message>
        <source>Margin X:</source>
        <translation>Margem X:</translation>
    </message>
    <message>
        <source>Margin Y:</source>
        <translation>Margem Y:</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
    <message>
        <source>Color space:</source>
        <translation>Espaço de cor:</translation>
    </message>
    <message>
        <source>DCT method:</source>
        <translation>Método DCT:</translation>
    </message>
    <message>
        <source>Smoothing:</source>
        <translation>Suavização:</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>Progressivo</translation>
    </message>
    <message>
        <source>Optimal Huffman</source>
        <translation>Huffman otimizado</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelaçado</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Compressão:</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>Sem compressão</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Baixa</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Média</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>Muito alta</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Máxima</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>Metadados:</translation>
    </message>
    <message>
        <source>Convert colours to sRGB</source>
        <translation>Converter as cores para sRGB</translation>
    </message>
    <message>
        <source>Keep the folder tree of added folders</source>
        <translation>Manter a árvore das pastas adicionadas</translation>
    </message>
    <message>
        <source>Replace them</source>
        <translation>Substituí-los</translation>
    </message>
    <message>
        <source>Skip the photo</source>
        <translation>Pular a foto</translation>
    </message>
    <message>
        <source>Keep both (numbered name)</source>
        <translation>Manter ambos (nome numerado)</translation>
    </message>
    <message>
        <source>Existing files:</source>
        <translation>Arquivos existentes:</translation>
    </message>
    <message>
        <source>Keep the file time of the photo</source>
        <translation>Manter a data do arquivo da foto</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Desligado</translation>
    </message>
    <message>
        <source>The highest quality whose file fits within this size; Off: the quality above</source>
        <translation>A maior qualidade cujo arquivo cabe neste tamanho; Desligado: a qualidade acima</translation>
    </message>
    <message>
        <source>Target file size:</source>
        <translation>Tamanho de arquivo desejado:</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Sem perdas</translation>
    </message>
    <message>
        <source>Speed (0 slowest, 10 fastest):</source>
        <translation>Velocidade (0 mais lenta, 10 mais rápida):</translation>
    </message>
    <message>
        <source>Chroma subsampling:</source>
        <translation>Subamostragem de croma:</translation>
    </message>
    <message>
        <source>Effort (1 fastest, 9 smallest):</source>
        <translation>Esforço (1 mais rápido, 9 menor arquivo):</translation>
    </message>
</context>
<context>
    <name>Tfrm_Size</name>
    <message>
        <source>Edit custom size</source>
        <translation>Editar tamanho personalizado</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Largura:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Altura:</translation>
    </message>
    <message>
        <source>Width x height</source>
        <translation>Largura x altura</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Lado maior</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Lado menor</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentagem</translation>
    </message>
    <message>
        <source>Size by:</source>
        <translation>Tamanho por:</translation>
    </message>
    <message>
        <source>Long edge:</source>
        <translation>Lado maior:</translation>
    </message>
    <message>
        <source>Short edge:</source>
        <translation>Lado menor:</translation>
    </message>
    <message>
        <source>Percent:</source>
        <translation>Porcentagem:</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Update</source>
        <translation>Atualização</translation>
    </message>
    <message>
        <source>A new version is online: %1

Would you like to visit the home page now?
</source>
        <translation>Uma nova versão está disponível: %1

Deseja visitar a página inicial agora?
</translation>
    </message>
    <message>
        <source>No update available.</source>
        <translation>Nenhuma atualização disponível.</translation>
    </message>
</context>
</TS>
