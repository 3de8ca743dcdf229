<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="el_GR">
<!-- Greek for the texts of Qt's own that a user of the program meets: the context menus of the
     text boxes. Qt's translations have no Greek. -->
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
</TS>
