<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<!-- Greek for the texts of Qt's own that a user of the program meets: the context menus of the
     text boxes, the file dialog that saves a PDF, the print preview and the print dialog. Qt's
     translations have no Greek. -->
<context>
    <name>QLineEdit</name>
    <message><source>&amp;Undo</source><translation>Α&amp;ναίρεση</translation></message>
    <message><source>&amp;Redo</source><translation>Ακύρωση α&amp;ναίρεσης</translation></message>
    <message><source>Cu&amp;t</source><translation>Απο&amp;κοπή</translation></message>
    <message><source>&amp;Copy</source><translation>Αντι&amp;γραφή</translation></message>
    <message><source>&amp;Paste</source><translation>Επι&amp;κόλληση</translation></message>
    <message><source>Delete</source><translation>Διαγραφή</translation></message>
    <message><source>Select All</source><translation>Επιλογή όλων</translation></message>
</context>
<context>
    <name>QWidgetTextControl</name>
    <message><source>&amp;Undo</source><translation>Α&amp;ναίρεση</translation></message>
    <message><source>&amp;Redo</source><translation>Ακύρωση α&amp;ναίρεσης</translation></message>
    <message><source>Cu&amp;t</source><translation>Απο&amp;κοπή</translation></message>
    <message><source>&amp;Copy</source><translation>Αντι&amp;γραφή</translation></message>
    <message><source>Copy &amp;Link Location</source><translation>Αντιγραφή &amp;διεύθυνσης συνδέσμου</translation></message>
    <message><source>&amp;Paste</source><translation>Επι&amp;κόλληση</translation></message>
    <message><source>Delete</source><translation>Διαγραφή</translation></message>
    <message><source>Select All</source><translation>Επιλογή όλων</translation></message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message><source>OK</source><translation>OK</translation></message>
    <message><source>&amp;Yes</source><translation>&amp;Ναι</translation></message>
    <message><source>&amp;No</source><translation>&amp;Όχι</translation></message>
    <message><source>Cancel</source><translation>Άκυρο</translation></message>
</context>
<context>
    <name>QFileDialog</name>
    <message><source>Look in:</source><translation>Αναζήτηση σε:</translation></message>
    <message><source>File &amp;name:</source><translation>Όνομα &amp;αρχείου:</translation></message>
    <message><source>Files of type:</source><translation>Τύπος αρχείων:</translation></message>
    <message><source>&amp;Open</source><translation>Ά&amp;νοιγμα</translation></message>
    <message><source>&amp;Save</source><translation>Α&amp;ποθήκευση</translation></message>
    <message><source>&amp;Choose</source><translation>Ε&amp;πιλογή</translation></message>
    <message><source>Save As</source><translation>Αποθήκευση ως</translation></message>
    <message><source>Open</source><translation>Άνοιγμα</translation></message>
    <message><source>All Files (*)</source><translation>Όλα τα αρχεία (*)</translation></message>
    <message><source>Directories</source><translation>Φάκελοι</translation></message>
    <message><source>Recent Places</source><translation>Πρόσφατες θέσεις</translation></message>
    <message><source>&amp;Rename</source><translation>&amp;Μετονομασία</translation></message>
    <message><source>&amp;Delete</source><translation>&amp;Διαγραφή</translation></message>
    <message><source>Show &amp;hidden files</source><translation>Εμφάνιση &amp;κρυφών αρχείων</translation></message>
    <message><source>&amp;New Folder</source><translation>&amp;Νέος φάκελος</translation></message>
    <message><source>New Folder</source><translation>Νέος φάκελος</translation></message>
    <message><source>%1 already exists.
Do you want to replace it?</source><translation>Το %1 υπάρχει ήδη.
Θέλετε να αντικατασταθεί;</translation></message>
    <message><source>Are you sure you want to delete &apos;%1&apos;?</source><translation>Θέλετε σίγουρα να διαγραφεί το «%1»;</translation></message>
    <message><source>Back</source><translation>Πίσω</translation></message>
    <message><source>Forward</source><translation>Εμπρός</translation></message>
    <message><source>Parent Directory</source><translation>Γονικός φάκελος</translation></message>
    <message><source>Create New Folder</source><translation>Νέος φάκελος</translation></message>
    <message><source>List View</source><translation>Λίστα</translation></message>
    <message><source>Detail View</source><translation>Λεπτομέρειες</translation></message>
    <message><source>Sidebar</source><translation>Πλευρική στήλη</translation></message>
    <message><source>List of places and bookmarks</source><translation>Θέσεις και σελιδοδείκτες</translation></message>
    <message><source>Go back</source><translation>Πίσω</translation></message>
    <message><source>Go forward</source><translation>Εμπρός</translation></message>
    <message><source>Go to the parent directory</source><translation>Στον γονικό φάκελο</translation></message>
    <message><source>Create a New Folder</source><translation>Δημιουργία νέου φακέλου</translation></message>
    <message><source>Change to list view mode</source><translation>Προβολή λίστας</translation></message>
    <message><source>Change to detail view mode</source><translation>Προβολή λεπτομερειών</translation></message>
    <message><source>Files</source><translation>Αρχεία</translation></message>
    <message><source>Directory:</source><translation>Φάκελος:</translation></message>
    <message><source>Cancel</source><translation>Άκυρο</translation></message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message><source>Name</source><translation>Όνομα</translation></message>
    <message><source>Size</source><translation>Μέγεθος</translation></message>
    <message><source>Type</source><translation>Τύπος</translation></message>
    <message><source>Date Modified</source><translation>Τροποποίηση</translation></message>
    <message><source>Computer</source><translation>Υπολογιστής</translation></message>
    <message><source>My Computer</source><translation>Ο υπολογιστής μου</translation></message>
</context>
<context>
    <name>QPrintPreviewDialog</name>
    <message><source>Print Preview</source><translation>Προεπισκόπηση εκτύπωσης</translation></message>
    <message><source>Next page</source><translation>Επόμενη σελίδα</translation></message>
    <message><source>Previous page</source><translation>Προηγούμενη σελίδα</translation></message>
    <message><source>First page</source><translation>Πρώτη σελίδα</translation></message>
    <message><source>Last page</source><translation>Τελευταία σελίδα</translation></message>
    <message><source>Fit width</source><translation>Προσαρμογή στο πλάτος</translation></message>
    <message><source>Fit page</source><translation>Προσαρμογή στη σελίδα</translation></message>
    <message><source>Zoom in</source><translation>Μεγέθυνση</translation></message>
    <message><source>Zoom out</source><translation>Σμίκρυνση</translation></message>
    <message><source>Portrait</source><translation>Κατακόρυφα</translation></message>
    <message><source>Landscape</source><translation>Οριζόντια</translation></message>
    <message><source>Show single page</source><translation>Μία σελίδα</translation></message>
    <message><source>Show facing pages</source><translation>Αντικριστές σελίδες</translation></message>
    <message><source>Show overview of all pages</source><translation>Όλες οι σελίδες</translation></message>
    <message><source>Print</source><translation>Εκτύπωση</translation></message>
    <message><source>Page setup</source><translation>Διαμόρφωση σελίδας</translation></message>
    <message><source>Page Setup</source><translation>Διαμόρφωση σελίδας</translation></message>
    <message><source>Export to PDF</source><translation>Εξαγωγή σε PDF</translation></message>
    <message><source>Close</source><translation>Κλείσιμο</translation></message>
</context>
<context>
    <name>QPrintDialog</name>
    <message><source>Print</source><translation>Εκτύπωση</translation></message>
    <message><source>&amp;Print</source><translation>&amp;Εκτύπωση</translation></message>
    <message><source>&amp;Options &gt;&gt;</source><translation>&amp;Επιλογές &gt;&gt;</translation></message>
    <message><source>&amp;Options &lt;&lt;</source><translation>&amp;Επιλογές &lt;&lt;</translation></message>
    <message><source>Local file</source><translation>Τοπικό αρχείο</translation></message>
    <message><source>Print to File (PDF)</source><translation>Εκτύπωση σε αρχείο (PDF)</translation></message>
    <message><source>Print all</source><translation>Όλες οι σελίδες</translation></message>
    <message><source>Print selection</source><translation>Η επιλογή</translation></message>
    <message><source>Print current page</source><translation>Η τρέχουσα σελίδα</translation></message>
    <message><source>Print range</source><translation>Σελίδες</translation></message>
    <message><source>Cancel</source><translation>Άκυρο</translation></message>
</context>
<context>
    <name>QPrintWidget</name>
    <message><source>Printer</source><translation>Εκτυπωτής</translation></message>
    <message><source>&amp;Name:</source><translation>Ό&amp;νομα:</translation></message>
    <message><source>P&amp;roperties</source><translation>Ι&amp;διότητες</translation></message>
    <message><source>Location:</source><translation>Θέση:</translation></message>
    <message><source>Type:</source><translation>Τύπος:</translation></message>
    <message><source>Output &amp;file:</source><translation>Αρχείο &amp;εξόδου:</translation></message>
    <message><source>...</source><translation>...</translation></message>
</context>
<context>
    <name>QPrintSettingsOutput</name>
    <message><source>Copies</source><translation>Αντίτυπα</translation></message>
    <message><source>Print range</source><translation>Σελίδες</translation></message>
    <message><source>Print all</source><translation>Όλες</translation></message>
    <message><source>Pages from</source><translation>Σελίδες από</translation></message>
    <message><source>to</source><translation>έως</translation></message>
    <message><source>Current Page</source><translation>Τρέχουσα σελίδα</translation></message>
    <message><source>Selection</source><translation>Επιλογή</translation></message>
    <message><source>Output Settings</source><translation>Ρυθμίσεις εξόδου</translation></message>
    <message><source>Copies:</source><translation>Αντίτυπα:</translation></message>
    <message><source>Collate</source><translation>Συρραφή</translation></message>
    <message><source>Reverse</source><translation>Αντίστροφα</translation></message>
    <message><source>Options</source><translation>Επιλογές</translation></message>
    <message><source>Color Mode</source><translation>Χρώμα</translation></message>
    <message><source>Color</source><translation>Έγχρωμη</translation></message>
    <message><source>Grayscale</source><translation>Ασπρόμαυρη</translation></message>
    <message><source>Duplex Printing</source><translation>Εκτύπωση διπλής όψης</translation></message>
    <message><source>None</source><translation>Καμία</translation></message>
    <message><source>Long side</source><translation>Μεγάλη πλευρά</translation></message>
    <message><source>Short side</source><translation>Μικρή πλευρά</translation></message>
    <message><source>Page Set:</source><translation>Σελίδες:</translation></message>
    <message><source>Pages</source><translation>Σελίδες</translation></message>
</context>
<context>
    <name>QPageSetupWidget</name>
    <message><source>Paper</source><translation>Χαρτί</translation></message>
    <message><source>Page size:</source><translation>Μέγεθος σελίδας:</translation></message>
    <message><source>Width:</source><translation>Πλάτος:</translation></message>
    <message><source>Height:</source><translation>Ύψος:</translation></message>
    <message><source>Paper source:</source><translation>Τροφοδοσία:</translation></message>
    <message><source>Orientation</source><translation>Προσανατολισμός</translation></message>
    <message><source>Portrait</source><translation>Κατακόρυφα</translation></message>
    <message><source>Landscape</source><translation>Οριζόντια</translation></message>
    <message><source>Reverse landscape</source><translation>Οριζόντια ανεστραμμένα</translation></message>
    <message><source>Reverse portrait</source><translation>Κατακόρυφα ανεστραμμένα</translation></message>
    <message><source>Margins</source><translation>Περιθώρια</translation></message>
    <message><source>top margin</source><translation>πάνω περιθώριο</translation></message>
    <message><source>left margin</source><translation>αριστερό περιθώριο</translation></message>
    <message><source>right margin</source><translation>δεξί περιθώριο</translation></message>
    <message><source>bottom margin</source><translation>κάτω περιθώριο</translation></message>
    <message><source>Page Layout</source><translation>Διάταξη σελίδας</translation></message>
    <message><source>Page order:</source><translation>Σειρά σελίδων:</translation></message>
    <message><source>Pages per sheet:</source><translation>Σελίδες ανά φύλλο:</translation></message>
    <message><source>Custom</source><translation>Προσαρμοσμένο</translation></message>
</context>
</TS>
