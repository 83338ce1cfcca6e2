<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>AboutDlg</name>
    <message>
        <source>version</source>
        <translation>версия</translation>
    </message>
</context>
<context>
    <name>VideoAbout0</name>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Every frame of your clip, redrawn by hand in pencil.</source>
        <translation>Каждый кадр вашего клипа заново нарисован карандашом от руки.</translation>
    </message>
</context>
</TS>
