<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Artistic</name>
    <message>
        <source>Blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Bild vorab weichzeichnen</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Einfachheit</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Striche</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Anzahl der Striche</translation>
    </message>
    <message>
        <source>Max Stroke Lenght</source>
        <translation>Max. Strichlänge</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>Strichbreite</translation>
    </message>
    <message>
        <source>Stroke Lightness</source>
        <translation>Strichhelligkeit</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Genauigkeit</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Abstufung</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Kanten</translation>
    </message>
    <message>
        <source>Edge Strokes</source>
        <translation>Kantenstriche</translation>
    </message>
    <message>
        <source>Edge Width</source>
        <translation>Kantenbreite</translation>
    </message>
    <message>
        <source>Edge Accuracy</source>
        <translation>Kantengenauigkeit</translation>
    </message>
    <message>
        <source>Edge Ligthness</source>
        <translation>Kantenhelligkeit</translation>
    </message>
    <message>
        <source>Edge Level</source>
        <translation>Kantenstufe</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Nachbearbeitung</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Nachbearbeitung anwenden</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Abschließendes Weichzeichnen</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Abschließendes Rauschen</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>Abschließender Kontrast</translation>
    </message>
</context>
<context>
    <name>Classic</name>
    <message>
        <source>Blur</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Bild vorab weichzeichnen</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Direction of Hatching</source>
        <translation>Schraffurrichtung</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Edges Accuracy</source>
        <translation>Kantengenauigkeit</translation>
    </message>
    <message>
        <source>Edges Thickness</source>
        <translation>Kantenstärke</translation>
    </message>
    <message>
        <source>Max Stroke Length</source>
        <translation>Max. Strichlänge</translation>
    </message>
    <message>
        <source>Stroke Darkness</source>
        <translation>Strichdunkelheit</translation>
    </message>
    <message>
        <source>Stroke Region</source>
        <translation>Strichbereich</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Anzahl</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>Farbig</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Abstufung</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Einfachheit</translation>
    </message>
    <message>
        <source>Posterize Time</source>
        <translation>Zeit posterisieren</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Nachbearbeitung</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Nachbearbeitung anwenden</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Abschließendes Weichzeichnen</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Abschließendes Rauschen</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>Abschließender Kontrast</translation>
    </message>
</context>
<context>
    <name>Draw</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Verfeinern</translation>
    </message>
    <message>
        <source>Strokes - Common</source>
        <translation>Striche – Allgemein</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Simple Strokes</source>
        <translation>Einfache Striche</translation>
    </message>
    <message>
        <source>Level of Details</source>
        <translation>Detailgrad</translation>
    </message>
    <message>
        <source>Min Length</source>
        <translation>Min. Länge</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tonwert</translation>
    </message>
    <message>
        <source>Complex Strokes</source>
        <translation>Komplexe Striche</translation>
    </message>
    <message>
        <source>Shading Strokes</source>
        <translation>Schattierungsstriche</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Anzahl der Striche</translation>
    </message>
    <message>
        <source>Dispersion</source>
        <translation>Streuung</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Abstufung</translation>
    </message>
</context>
<context>
    <name>Preset</name>
    <message>
        <source>Preset</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
    </message>
</context>
</TS>
