<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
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
        <translation>Aucun</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>par défaut</translation>
    </message>
    <message>
        <source>Max</source>
        <translation>Max.</translation>
    </message>
    <message>
        <source>No change</source>
        <translation>Inchangé</translation>
    </message>
    <message>
        <source>GrayScale</source>
        <translation>Niveaux de gris</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>En haut à gauche</translation>
    </message>
    <message>
        <source>Top Center</source>
        <translation>En haut au centre</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>En haut à droite</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>À gauche</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Au centre</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>À droite</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>En bas à gauche</translation>
    </message>
    <message>
        <source>Bottom Center</source>
        <translation>En bas au centre</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>En bas à droite</translation>
    </message>
    <message>
        <source>handheld PC</source>
        <translation>PC de poche</translation>
    </message>
    <message>
        <source>Custom size</source>
        <translation>Taille personnalisée</translation>
    </message>
    <message>
        <source>Keep all</source>
        <translation>Tout conserver</translation>
    </message>
    <message>
        <source>Remove private data (location, serial numbers, owner)</source>
        <translation>Retirer les données privées (lieu, numéros de série, propriétaire)</translation>
    </message>
    <message>
        <source>Remove all</source>
        <translation>Tout retirer</translation>
    </message>
    <message>
        <source>Long edge %1 (Custom size)</source>
        <translation>Grand côté %1 (taille personnalisée)</translation>
    </message>
    <message>
        <source>Short edge %1 (Custom size)</source>
        <translation>Petit côté %1 (taille personnalisée)</translation>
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
        <translation>Choisissez au moins une tâche : redimensionner, convertir, renommer ou ajouter un filigrane.</translation>
    </message>
    <message>
        <source>Unable to create directory</source>
        <translation>Impossible de créer le dossier</translation>
    </message>
    <message>
        <source>Unable to write to %1</source>
        <translation>Impossible d&apos;écrire dans %1</translation>
    </message>
    <message>
        <source>Unable to read %1</source>
        <translation>Impossible de lire %1</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Impossible d&apos;ouvrir le fichier « %1 ». %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Impossible de créer le fichier « %1 ». %2</translation>
    </message>
    <message>
        <source>Searching for photos... %1 found</source>
        <translation>Recherche de photos... %1 trouvées</translation>
    </message>
    <message>
        <source>Adding images... %1 of %2</source>
        <translation>Ajout des images... %1 sur %2</translation>
    </message>
    <message>
        <source>The watermark file %1 does not exist. The photos will be written without a watermark.</source>
        <translation>Le fichier de filigrane %1 n&apos;existe pas. Les photos seront écrites sans filigrane.</translation>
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
        <translation>Annuler</translation>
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
        <translation>Le fichier d&apos;aide est introuvable. Veuillez réinstaller le programme.</translation>
    </message>
</context>
<context>
    <name>IntakeSources</name>
    <message>
        <source>Select a directory containing photos.</source>
        <translation>Choisissez un dossier contenant des photos.</translation>
    </message>
</context>
<context>
    <name>PhotoFilters</name>
    <message>
        <source>All (%1)</source>
        <translation>Tous (%1)</translation>
    </message>
    <message>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpg)</source>
        <translation>Fichier image JPEG (*.jpg)</translation>
    </message>
    <message>
        <source>JPEG Image File (*.jpeg)</source>
        <translation>Fichier image JPEG (*.jpeg)</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp)</source>
        <translation>Bitmaps (*.bmp)</translation>
    </message>
    <message>
        <source>Icons (*.ico)</source>
        <translation>Icônes (*.ico)</translation>
    </message>
    <message>
        <source>GIF Image (*.gif)</source>
        <translation>Image GIF (*.gif)</translation>
    </message>
    <message>
        <source>TIFF Image (*.tif;*.tiff)</source>
        <translation>Image TIFF (*.tif;*.tiff)</translation>
    </message>
    <message>
        <source>JPEG 2000 (*.j2k;*.jp2;*.jpx)</source>
        <translation>JPEG 2000 (*.j2k;*.jp2;*.jpx)</translation>
    </message>
    <message>
        <source>WebP Image (*.webp)</source>
        <translation>Image WebP (*.webp)</translation>
    </message>
    <message>
        <source>AVIF Image (*.avif)</source>
        <translation>Image AVIF (*.avif)</translation>
    </message>
    <message>
        <source>HEIC/HEIF Image (*.heic;*.heif)</source>
        <translation>Image HEIC/HEIF (*.heic;*.heif)</translation>
    </message>
    <message>
        <source>JPEG XL Image (*.jxl)</source>
        <translation>Image JPEG XL (*.jxl)</translation>
    </message>
    <message>
        <source>Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</source>
        <translation>RAW d'appareil photo (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Tous les fichiers (*)</translation>
    </message>
</context>
<context>
    <name>PhotoListModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Photo Size</source>
        <translation>Taille de la photo</translation>
    </message>
</context>
<context>
    <name>PhotoProperties</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source> (%1 bytes)</source>
        <translation> (%1 octets)</translation>
    </message>
    <message>
        <source>Created</source>
        <translation>Créé</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Modifié</translation>
    </message>
    <message>
        <source>Accessed</source>
        <translation>Dernier accès</translation>
    </message>
    <message>
        <source>Permissions</source>
        <translation>Permissions</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Dimensions</source>
        <translation>Dimensions</translation>
    </message>
    <message>
        <source>%1 x %2 pixels</source>
        <translation>%1 x %2 pixels</translation>
    </message>
    <message>
        <source>Bit depth</source>
        <translation>Profondeur de couleur</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>Appareil photo</translation>
    </message>
    <message>
        <source>Date taken</source>
        <translation>Date de prise de vue</translation>
    </message>
    <message>
        <source>Exposure time</source>
        <translation>Temps de pose</translation>
    </message>
    <message>
        <source>F-number</source>
        <translation>Ouverture</translation>
    </message>
    <message>
        <source>Focal length</source>
        <translation>Focale</translation>
    </message>
    <message>
        <source>ISO speed</source>
        <translation>Sensibilité ISO</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Logiciel</translation>
    </message>
    <message>
        <source>Copyright</source>
        <translation>Copyright</translation>
    </message>
    <message>
        <source>%1 Properties</source>
        <translation>Propriétés de %1</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Résultat</translation>
    </message>
    <message>
        <source>Show the photo as it is</source>
        <translation>Afficher la photo telle quelle</translation>
    </message>
    <message>
        <source>Show the photo as the run would write it with these options</source>
        <translation>Afficher la photo telle que le traitement l'écrirait avec ces options</translation>
    </message>
    <message>
        <source> (from %1%2)</source>
        <translation> (depuis %1%2)</translation>
    </message>
    <message>
        <source>about %1 in all</source>
        <translation>environ %1 au total</translation>
    </message>
</context>
<context>
    <name>ProjectDialogs</name>
    <message>
        <source>Corvisk Tessarine File (*.ctj)</source>
        <translation>Fichier Corvisk Tessarine (*.ctj)</translation>
    </message>
</context>
<context>
    <name>TaskPanel</name>
    <message>
        <source>Save to:</source>
        <translation>Enregistrer dans :</translation>
    </message>
    <message>
        <source>Browse for folder</source>
        <translation>Choisir un dossier</translation>
    </message>
    <message>
        <source>Change the height and width of images.</source>
        <translation>Modifier la hauteur et la largeur des images.</translation>
    </message>
    <message>
        <source>Resize</source>
        <translation>Redimensionner</translation>
    </message>
    <message>
        <source>Edit custom size</source>
        <translation>Modifier la taille personnalisée</translation>
    </message>
    <message>
        <source>Save images in other graphic format.</source>
        <translation>Enregistrer les images dans un autre format graphique.</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Convertir</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Change the name of images.</source>
        <translation>Modifier le nom des images.</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renommer</translation>
    </message>
    <message>
        <source>Add the watermark to images.</source>
        <translation>Ajouter le filigrane aux images.</translation>
    </message>
    <message>
        <source>Add watermark</source>
        <translation>Ajouter un filigrane</translation>
    </message>
    <message>
        <source>Select image</source>
        <translation>Choisir une image</translation>
    </message>
    <message>
        <source>Specify a directory where images should be saved.</source>
        <translation>Indiquez le dossier où les images doivent être enregistrées.</translation>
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
        <translation>Un texte est suivi du numéro d&apos;ordre. Avec { c&apos;est le nom entier :
{name}  le nom de la photo
{n}  le numéro d&apos;ordre ; {n:3} sur trois chiffres (007)
{date}  la date de prise de vue ; {date:%Y%m%d} au format strftime
{width}, {height}  la taille du résultat
{camera}  le modèle d&apos;appareil
{folder}  le dossier de la photo
{{  une accolade</translation>
    </message>
</context>
<context>
    <name>Tfrm_About</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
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
        <translation>Corvisk Tessarine est un traitement de photos par lots : il redimensionne, convertit, renomme et marque d&apos;un filigrane une liste de photos en une seule passe, dans la fenêtre ou avec la commande tessarine-batch.</translation>
    </message>
    <message>
        <source>This program uses the following libraries, under their own licences:</source>
        <translation>Ce programme utilise les bibliothèques suivantes, sous leurs propres licences :</translation>
    </message>
    <message>
        <source>The full texts are installed with each library, in /usr/share/doc/&lt;package&gt;/copyright.</source>
        <translation>Les textes complets sont installés avec chaque bibliothèque, dans /usr/share/doc/&lt;package&gt;/copyright.</translation>
    </message>
</context>
<context>
    <name>Tfrm_Insert</name>
    <message>
        <source>Searching for photos...</source>
        <translation>Recherche de photos...</translation>
    </message>
    <message>
        <source>Abort</source>
        <translation>Interrompre</translation>
    </message>
</context>
<context>
    <name>Tfrm_Main</name>
    <message>
        <source>New</source>
        <translation>Nouveau</translation>
    </message>
    <message>
        <source>Open...</source>
        <translation>Ouvrir...</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Enregistrer sous...</translation>
    </message>
    <message>
        <source>Process Photos</source>
        <translation>Traiter les photos</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Add Folder...</source>
        <translation>Ajouter un dossier...</translation>
    </message>
    <message>
        <source>Add Photos...</source>
        <translation>Ajouter des photos...</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <source>Properties...</source>
        <translation>Propriétés...</translation>
    </message>
    <message>
        <source>Output Settings...</source>
        <translation>Paramètres de sortie...</translation>
    </message>
    <message>
        <source>Check for Update on Startup</source>
        <translation>Rechercher les mises à jour au démarrage</translation>
    </message>
    <message>
        <source>Restore Default Settings</source>
        <translation>Rétablir les paramètres par défaut</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>Check for Update...</source>
        <translation>Rechercher une mise à jour...</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>New (Ctrl+N)</source>
        <translation>Nouveau (Ctrl+N)</translation>
    </message>
    <message>
        <source>Open (Ctrl+O)</source>
        <translation>Ouvrir (Ctrl+O)</translation>
    </message>
    <message>
        <source>Save (Ctrl+S)</source>
        <translation>Enregistrer (Ctrl+S)</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Ajouter un dossier</translation>
    </message>
    <message>
        <source>Add Photos (Ctrl+D)</source>
        <translation>Ajouter des photos (Ctrl+D)</translation>
    </message>
    <message>
        <source>Remove (Del)</source>
        <translation>Retirer (Suppr)</translation>
    </message>
    <message>
        <source>Process Photos (F9)</source>
        <translation>Traiter les photos (F9)</translation>
    </message>
    <message>
        <source>Output Settings (F10)</source>
        <translation>Paramètres de sortie (F10)</translation>
    </message>
    <message>
        <source>Help (F1)</source>
        <translation>Aide (F1)</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Édition</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>Barre d&apos;outils</translation>
    </message>
    <message>
        <source>Photos</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>Process log</source>
        <translation>Journal du traitement</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>To add photos use the Add button.
You can also drag photos from your file manager.</source>
        <translation>Pour ajouter des photos, utilisez le bouton Ajouter.
Vous pouvez aussi faire glisser des photos depuis votre gestionnaire de fichiers.</translation>
    </message>
    <message>
        <source>Close without Saving</source>
        <translation>Fermer sans enregistrer</translation>
    </message>
    <message>
        <source>1 image</source>
        <translation>1 image</translation>
    </message>
    <message numerus="yes">
        <source>%n images</source>
        <translation>
            <numerusform>%n image</numerusform>
            <numerusform>%n images</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (%n selected)</source>
        <translation>
            <numerusform> (%n sélectionnée)</numerusform>
            <numerusform> (%n sélectionnées)</numerusform>
        </translation>
    </message>
    <message>
        <source>Are you sure you want to restore default settings?</source>
        <translation>Voulez-vous vraiment rétablir les paramètres par défaut ?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>%1 of %2 photos done, %3 elapsed</source>
        <translation>%1 photos sur %2 traitées, temps écoulé %3</translation>
    </message>
    <message>
        <source>Unable to open the directory.</source>
        <translation>Impossible d&apos;ouvrir le dossier.</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Continuer</translation>
    </message>
    <message>
        <source>%1 photos have the same name as another photo of the list; later ones will replace earlier results.</source>
        <translation>%1 photos ont le même nom qu&apos;une autre photo de la liste ; les suivantes remplaceront les résultats précédents.</translation>
    </message>
    <message>
        <source>Number them</source>
        <translation>Les numéroter</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
</context>
<context>
    <name>Tfrm_Settings</name>
    <message>
        <source>Output settings</source>
        <translation>Paramètres de sortie</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Keep proportions of source image</source>
        <translation>Conserver les proportions de l&apos;image source</translation>
    </message>
    <message>
        <source>Keep settings of source image</source>
        <translation>Conserver les paramètres de l&apos;image source</translation>
    </message>
    <message>
        <source>Rotate photos upright (EXIF orientation)</source>
        <translation>Redresser les photos (orientation EXIF)</translation>
    </message>
    <message>
        <source>Filter:</source>
        <translation>Filtre :</translation>
    </message>
    <message>
        <source>Watermark</source>
        <translation>Filigrane</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Position :</translation>
    </message>
    <message>
        <source>Margin X:</source>
        <translation>Marge X :</translation>
    </message>
    <message>
        <source>Margin Y:</source>
        <translation>Marge Y :</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualité</translation>
    </message>
    <message>
        <source>Color space:</source>
        <translation>Espace colorimétrique :</translation>
    </message>
    <message>
        <source>DCT method:</source>
        <translation>Méthode DCT :</translation>
    </message>
    <message>
        <source>Smoothing:</source>
        <translation>Lissage :</translation>
    </message>
    <message>
        <source>Progressive</source>
        <translation>Progressif</translation>
    </message>
    <message>
        <source>Optimal Huffman</source>
        <translation>Huffman optimal</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelacé</translation>
    </message>
    <message>
        <source>Compression:</source>
        <translation>Compression :</translation>
    </message>
    <message>
        <source>Uncompressed</source>
        <translation>Non compressé</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Faible</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Moyenne</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Élevée</translation>
    </message>
    <message>
        <source>Very High</source>
        <translation>Très élevée</translation>
    </message>
    <message>
        <source>Maximum</source>
        <translation>Maximale</translation>
    </message>
    <message>
        <source>Metadata:</source>
        <translation>Métadonnées :</translation>
    </message>
    <message>
        <source>Convert colours to sRGB</source>
        <translation>Convertir les couleurs en sRGB</translation>
    </message>
    <message>
        <source>Keep the folder tree of added folders</source>
        <translation>Conserver l&apos;arborescence des dossiers ajoutés</translation>
    </message>
    <message>
        <source>Replace them</source>
        <translation>Les remplacer</translation>
    </message>
    <message>
        <source>Skip the photo</source>
        <translation>Ignorer la photo</translation>
    </message>
    <message>
        <source>Keep both (numbered name)</source>
        <translation>Conserver les deux (nom numéroté)</translation>
    </message>
    <message>
        <source>Existing files:</source>
        <translation>Fichiers existants :</translation>
    </message>
    <message>
        <source>Keep the file time of the photo</source>
        <translation>Conserver la date du fichier de la photo</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>The highest quality whose file fits within this size; Off: the quality above</source>
        <translation>La qualité la plus élevée dont le fichier tient dans cette taille ; Désactivé : la qualité ci-dessus</translation>
    </message>
    <message>
        <source>Target file size:</source>
        <translation>Taille de fichier visée :</translation>
    </message>
    <message>
        <source>Lossless</source>
        <translation>Sans perte</translation>
    </message>
    <message>
        <source>Speed (0 slowest, 10 fastest):</source>
        <translation>Vitesse (0 la plus lente, 10 la plus rapide) :</translation>
    </message>
    <message>
        <source>Chroma subsampling:</source>
        <translation>Sous-échantillonnage de la chrominance :</translation>
    </message>
    <message>
        <source>Effort (1 fastest, 9 smallest):</source>
        <translation>Effort (1 le plus rapide, 9 le plus petit) :</translation>
    </message>
</context>
<context>
    <name>Tfrm_Size</name>
    <message>
        <source>Edit custom size</source>
        <translation>Modifier la taille personnalisée</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Largeur :</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Hauteur :</translation>
    </message>
    <message>
        <source>Width x height</source>
        <translation>Largeur x hauteur</translation>
    </message>
    <message>
        <source>Long edge</source>
        <translation>Grand côté</translation>
    </message>
    <message>
        <source>Short edge</source>
        <translation>Petit côté</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Pourcentage</translation>
    </message>
    <message>
        <source>Size by:</source>
        <translation>Taille selon :</translation>
    </message>
    <message>
        <source>Long edge:</source>
        <translation>Grand côté :</translation>
    </message>
    <message>
        <source>Short edge:</source>
        <translation>Petit côté :</translation>
    </message>
    <message>
        <source>Percent:</source>
        <translation>Pourcentage :</translation>
    </message>
</context>
<context>
    <name>UpdateCheck</name>
    <message>
        <source>Update</source>
        <translation>Mise à jour</translation>
    </message>
    <message>
        <source>A new version is online: %1

Would you like to visit the home page now?
</source>
        <translation>Une nouvelle version est en ligne : %1

Voulez-vous visiter la page d&apos;accueil maintenant ?
</translation>
    </message>
    <message>
        <source>No update available.</source>
        <translation>Aucune mise à jour disponible.</translation>
    </message>
</context>
</TS>
