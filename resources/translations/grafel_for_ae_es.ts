<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Artistic</name>
    <message>
        <source>Blur</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Desenfocar la imagen antes</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Blanco y negro</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Simplicidad</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Trazos</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Número de trazos</translation>
    </message>
    <message>
        <source>Max Stroke Lenght</source>
        <translation>Longitud máx. del trazo</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>Ancho del trazo</translation>
    </message>
    <message>
        <source>Stroke Lightness</source>
        <translation>Claridad del trazo</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisión</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradación</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Bordes</translation>
    </message>
    <message>
        <source>Edge Strokes</source>
        <translation>Trazos de bordes</translation>
    </message>
    <message>
        <source>Edge Width</source>
        <translation>Ancho de bordes</translation>
    </message>
    <message>
        <source>Edge Accuracy</source>
        <translation>Precisión de bordes</translation>
    </message>
    <message>
        <source>Edge Ligthness</source>
        <translation>Claridad de bordes</translation>
    </message>
    <message>
        <source>Edge Level</source>
        <translation>Nivel de bordes</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Posprocesado</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Aplicar posprocesado</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Desenfoque final</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Ruido final</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>Contraste final</translation>
    </message>
</context>
<context>
    <name>Classic</name>
    <message>
        <source>Blur</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Desenfocar la imagen antes</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radio</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Direction of Hatching</source>
        <translation>Dirección del sombreado</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Claridad</translation>
    </message>
    <message>
        <source>Edges Accuracy</source>
        <translation>Precisión de bordes</translation>
    </message>
    <message>
        <source>Edges Thickness</source>
        <translation>Grosor de bordes</translation>
    </message>
    <message>
        <source>Max Stroke Length</source>
        <translation>Longitud máx. del trazo</translation>
    </message>
    <message>
        <source>Stroke Darkness</source>
        <translation>Oscuridad del trazo</translation>
    </message>
    <message>
        <source>Stroke Region</source>
        <translation>Región del trazo</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Cantidad</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>En color</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradación</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Simplicidad</translation>
    </message>
    <message>
        <source>Posterize Time</source>
        <translation>Posterizar tiempo</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Posprocesado</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Aplicar posprocesado</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Desenfoque final</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Ruido final</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>Contraste final</translation>
    </message>
</context>
<context>
    <name>Draw</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Refinar</translation>
    </message>
    <message>
        <source>Strokes - Common</source>
        <translation>Trazos – Común</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Blanco y negro</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Simple Strokes</source>
        <translation>Trazos simples</translation>
    </message>
    <message>
        <source>Level of Details</source>
        <translation>Nivel de detalle</translation>
    </message>
    <message>
        <source>Min Length</source>
        <translation>Longitud mín.</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Complex Strokes</source>
        <translation>Trazos complejos</translation>
    </message>
    <message>
        <source>Shading Strokes</source>
        <translation>Trazos de sombreado</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Número de trazos</translation>
    </message>
    <message>
        <source>Dispersion</source>
        <translation>Dispersión</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradación</translation>
    </message>
</context>
<context>
    <name>Preset</name>
    <message>
        <source>Preset</source>
        <translation>Ajuste preestablecido</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
</context>
</TS>
