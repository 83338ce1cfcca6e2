<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AboutDlg</name>
    <message>
        <source>version</source>
        <translation>Version</translation>
    </message>
</context>
<context>
    <name>VideoAbout0</name>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Every frame of your clip, redrawn by hand in pencil.</source>
        <translation>Jedes Bild Ihres Clips, von Hand mit Bleistift neu gezeichnet.</translation>
    </message>
</context>
</TS>
