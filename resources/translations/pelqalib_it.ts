<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>AboutDlg</name>
    <message>
        <source>version</source>
        <translation>versione</translation>
    </message>
</context>
<context>
    <name>VideoAbout0</name>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Every frame of your clip, redrawn by hand in pencil.</source>
        <translation>Ogni fotogramma della tua clip, ridisegnato a mano a matita.</translation>
    </message>
</context>
</TS>
