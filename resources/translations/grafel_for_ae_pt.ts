<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>Artistic</name>
    <message>
        <source>Blur</source>
        <translation>Desfoque</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Desfocar a imagem antes</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raio</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Preto e branco</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Simplicidade</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Traços</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Número de traços</translation>
    </message>
    <message>
        <source>Max Stroke Lenght</source>
        <translation>Comprimento máx. do traço</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>Largura do traço</translation>
    </message>
    <message>
        <source>Stroke Lightness</source>
        <translation>Claridade do traço</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Precisão</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradação</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Bordas</translation>
    </message>
    <message>
        <source>Edge Strokes</source>
        <translation>Traços das bordas</translation>
    </message>
    <message>
        <source>Edge Width</source>
        <translation>Largura das bordas</translation>
    </message>
    <message>
        <source>Edge Accuracy</source>
        <translation>Precisão das bordas</translation>
    </message>
    <message>
        <source>Edge Ligthness</source>
        <translation>Claridade das bordas</translation>
    </message>
    <message>
        <source>Edge Level</source>
        <translation>Nível das bordas</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Pós-processamento</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Aplicar pós-processamento</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Desfoque final</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Ruído final</translation>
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
        <translation>Desfoque</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Desfocar a imagem antes</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Raio</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Sigma</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Direction of Hatching</source>
        <translation>Direção da hachura</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Claridade</translation>
    </message>
    <message>
        <source>Edges Accuracy</source>
        <translation>Precisão das bordas</translation>
    </message>
    <message>
        <source>Edges Thickness</source>
        <translation>Espessura das bordas</translation>
    </message>
    <message>
        <source>Max Stroke Length</source>
        <translation>Comprimento máx. do traço</translation>
    </message>
    <message>
        <source>Stroke Darkness</source>
        <translation>Escuridão do traço</translation>
    </message>
    <message>
        <source>Stroke Region</source>
        <translation>Região do traço</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Quantidade</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>Colorido</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradação</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Simplicidade</translation>
    </message>
    <message>
        <source>Posterize Time</source>
        <translation>Posterizar tempo</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Pós-processamento</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Aplicar pós-processamento</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Desfoque final</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Ruído final</translation>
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
        <translation>Geral</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Refinar</translation>
    </message>
    <message>
        <source>Strokes - Common</source>
        <translation>Traços – Comum</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Preto e branco</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Simple Strokes</source>
        <translation>Traços simples</translation>
    </message>
    <message>
        <source>Level of Details</source>
        <translation>Nível de detalhe</translation>
    </message>
    <message>
        <source>Min Length</source>
        <translation>Comprimento mín.</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Tom</translation>
    </message>
    <message>
        <source>Complex Strokes</source>
        <translation>Traços complexos</translation>
    </message>
    <message>
        <source>Shading Strokes</source>
        <translation>Traços de sombreamento</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Número de traços</translation>
    </message>
    <message>
        <source>Dispersion</source>
        <translation>Dispersão</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Gradação</translation>
    </message>
</context>
<context>
    <name>Preset</name>
    <message>
        <source>Preset</source>
        <translation>Predefinição</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
</context>
</TS>
