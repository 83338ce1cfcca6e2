<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>AboutDlg</name>
    <message>
        <source>version</source>
        <translation>version</translation>
    </message>
</context>
<context>
    <name>VideoAbout0</name>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Every frame of your clip, redrawn by hand in pencil.</source>
        <translation>Chaque image de votre clip, redessinée à la main au crayon.</translation>
    </message>
</context>
</TS>
