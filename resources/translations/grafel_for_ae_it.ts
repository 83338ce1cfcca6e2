<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>Artistic</name>
    <message>
        <source>Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Sfoca l'immagine prima</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Semplicità</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Tratti</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Numero di tratti</translation>
    </message>
    <message>
        <source>Max Stroke Lenght</source>
        <translation>Lunghezza max. del tratto</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>Larghezza del tratto</translation>
    </message>
    <message>
        <source>Stroke Lightness</source>
        <translation>Luminosità del tratto</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisione</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradazione</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Bordi</translation>
    </message>
    <message>
        <source>Edge Strokes</source>
        <translation>Tratti dei bordi</translation>
    </message>
    <message>
        <source>Edge Width</source>
        <translation>Larghezza dei bordi</translation>
    </message>
    <message>
        <source>Edge Accuracy</source>
        <translation>Precisione dei bordi</translation>
    </message>
    <message>
        <source>Edge Ligthness</source>
        <translation>Luminosità dei bordi</translation>
    </message>
    <message>
        <source>Edge Level</source>
        <translation>Livello dei bordi</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Post-elaborazione</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Applica post-elaborazione</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Sfocatura finale</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Rumore finale</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>Contrasto finale</translation>
    </message>
</context>
<context>
    <name>Classic</name>
    <message>
        <source>Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Sfoca l'immagine prima</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raggio</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Direction of Hatching</source>
        <translation>Direzione del tratteggio</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Edges Accuracy</source>
        <translation>Precisione dei bordi</translation>
    </message>
    <message>
        <source>Edges Thickness</source>
        <translation>Spessore dei bordi</translation>
    </message>
    <message>
        <source>Max Stroke Length</source>
        <translation>Lunghezza max. del tratto</translation>
    </message>
    <message>
        <source>Stroke Darkness</source>
        <translation>Scurezza del tratto</translation>
    </message>
    <message>
        <source>Stroke Region</source>
        <translation>Area del tratto</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Quantità</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>A colori</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradazione</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Semplicità</translation>
    </message>
    <message>
        <source>Posterize Time</source>
        <translation>Posterizza tempo</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Post-elaborazione</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Applica post-elaborazione</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Sfocatura finale</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Rumore finale</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>Contrasto finale</translation>
    </message>
</context>
<context>
    <name>Draw</name>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Affina</translation>
    </message>
    <message>
        <source>Strokes - Common</source>
        <translation>Tratti – Comune</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Simple Strokes</source>
        <translation>Tratti semplici</translation>
    </message>
    <message>
        <source>Level of Details</source>
        <translation>Livello di dettaglio</translation>
    </message>
    <message>
        <source>Min Length</source>
        <translation>Lunghezza min.</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Complex Strokes</source>
        <translation>Tratti complessi</translation>
    </message>
    <message>
        <source>Shading Strokes</source>
        <translation>Tratti di ombreggiatura</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Numero di tratti</translation>
    </message>
    <message>
        <source>Dispersion</source>
        <translation>Dispersione</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradazione</translation>
    </message>
</context>
<context>
    <name>Preset</name>
    <message>
        <source>Preset</source>
        <translation>Preimpostazione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
</context>
</TS>
