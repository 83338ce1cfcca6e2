<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Artistic</name>
    <message>
        <source>Blur</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Flouter l'image au préalable</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Simplicité</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Traits</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Nombre de traits</translation>
    </message>
    <message>
        <source>Max Stroke Lenght</source>
        <translation>Longueur max. des traits</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>Largeur des traits</translation>
    </message>
    <message>
        <source>Stroke Lightness</source>
        <translation>Clarté des traits</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Précision</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradation</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Contours</translation>
    </message>
    <message>
        <source>Edge Strokes</source>
        <translation>Traits des contours</translation>
    </message>
    <message>
        <source>Edge Width</source>
        <translation>Largeur des contours</translation>
    </message>
    <message>
        <source>Edge Accuracy</source>
        <translation>Précision des contours</translation>
    </message>
    <message>
        <source>Edge Ligthness</source>
        <translation>Clarté des contours</translation>
    </message>
    <message>
        <source>Edge Level</source>
        <translation>Niveau des contours</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Post-traitement</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Appliquer le post-traitement</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Flou final</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Bruit final</translation>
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
        <translation>Flou</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Flouter l'image au préalable</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Rayon</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Direction of Hatching</source>
        <translation>Direction des hachures</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Clarté</translation>
    </message>
    <message>
        <source>Edges Accuracy</source>
        <translation>Précision des contours</translation>
    </message>
    <message>
        <source>Edges Thickness</source>
        <translation>Épaisseur des contours</translation>
    </message>
    <message>
        <source>Max Stroke Length</source>
        <translation>Longueur max. des traits</translation>
    </message>
    <message>
        <source>Stroke Darkness</source>
        <translation>Intensité des traits</translation>
    </message>
    <message>
        <source>Stroke Region</source>
        <translation>Zone des traits</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>En couleur</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradation</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Simplicité</translation>
    </message>
    <message>
        <source>Posterize Time</source>
        <translation>Postériser le temps</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Post-traitement</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Appliquer le post-traitement</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Flou final</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Bruit final</translation>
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
        <translation>Général</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Affiner</translation>
    </message>
    <message>
        <source>Strokes - Common</source>
        <translation>Traits – Commun</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Simple Strokes</source>
        <translation>Traits simples</translation>
    </message>
    <message>
        <source>Level of Details</source>
        <translation>Niveau de détail</translation>
    </message>
    <message>
        <source>Min Length</source>
        <translation>Longueur min.</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Complex Strokes</source>
        <translation>Traits complexes</translation>
    </message>
    <message>
        <source>Shading Strokes</source>
        <translation>Traits d'ombrage</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Nombre de traits</translation>
    </message>
    <message>
        <source>Dispersion</source>
        <translation>Dispersion</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradation</translation>
    </message>
</context>
<context>
    <name>Preset</name>
    <message>
        <source>Preset</source>
        <translation>Préréglage</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
</context>
</TS>
