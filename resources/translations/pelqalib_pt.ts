<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>AboutDlg</name>
    <message>
        <source>version</source>
        <translation>versão</translation>
    </message>
</context>
<context>
    <name>VideoAbout0</name>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Every frame of your clip, redrawn by hand in pencil.</source>
        <translation>Cada quadro do seu clipe, redesenhado à mão a lápis.</translation>
    </message>
</context>
</TS>
