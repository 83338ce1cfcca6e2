<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>Artistic</name>
    <message>
        <source>Blur</source>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Предварительно размыть изображение</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Радиус</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Чёрно-белое</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Простота</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Штрихи</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Количество штрихов</translation>
    </message>
    <message>
        <source>Max Stroke Lenght</source>
        <translation>Макс. длина штриха</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>Ширина штриха</translation>
    </message>
    <message>
        <source>Stroke Lightness</source>
        <translation>Светлота штриха</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Точность</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Градация</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Края</translation>
    </message>
    <message>
        <source>Edge Strokes</source>
        <translation>Штрихи краёв</translation>
    </message>
    <message>
        <source>Edge Width</source>
        <translation>Ширина краёв</translation>
    </message>
    <message>
        <source>Edge Accuracy</source>
        <translation>Точность краёв</translation>
    </message>
    <message>
        <source>Edge Ligthness</source>
        <translation>Светлота краёв</translation>
    </message>
    <message>
        <source>Edge Level</source>
        <translation>Уровень краёв</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Постобработка</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Применить постобработку</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Итоговое размытие</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Итоговый шум</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>Итоговый контраст</translation>
    </message>
</context>
<context>
    <name>Classic</name>
    <message>
        <source>Blur</source>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>Предварительно размыть изображение</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Радиус</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>Сигма</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Direction of Hatching</source>
        <translation>Направление штриховки</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>Светлота</translation>
    </message>
    <message>
        <source>Edges Accuracy</source>
        <translation>Точность краёв</translation>
    </message>
    <message>
        <source>Edges Thickness</source>
        <translation>Толщина краёв</translation>
    </message>
    <message>
        <source>Max Stroke Length</source>
        <translation>Макс. длина штриха</translation>
    </message>
    <message>
        <source>Stroke Darkness</source>
        <translation>Темнота штриха</translation>
    </message>
    <message>
        <source>Stroke Region</source>
        <translation>Область штриха</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Количество</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>Цветное</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Градация</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>Простота</translation>
    </message>
    <message>
        <source>Posterize Time</source>
        <translation>Постеризация времени</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>Постобработка</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>Применить постобработку</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>Итоговое размытие</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>Итоговый шум</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>Итоговый контраст</translation>
    </message>
</context>
<context>
    <name>Draw</name>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>Детализация</translation>
    </message>
    <message>
        <source>Strokes - Common</source>
        <translation>Штрихи – общие</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Чёрно-белое</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Simple Strokes</source>
        <translation>Простые штрихи</translation>
    </message>
    <message>
        <source>Level of Details</source>
        <translation>Уровень детализации</translation>
    </message>
    <message>
        <source>Min Length</source>
        <translation>Мин. длина</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>Тон</translation>
    </message>
    <message>
        <source>Complex Strokes</source>
        <translation>Сложные штрихи</translation>
    </message>
    <message>
        <source>Shading Strokes</source>
        <translation>Штрихи тени</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>Количество штрихов</translation>
    </message>
    <message>
        <source>Dispersion</source>
        <translation>Разброс</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>Градация</translation>
    </message>
</context>
<context>
    <name>Preset</name>
    <message>
        <source>Preset</source>
        <translation>Пресет</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Пользовательский</translation>
    </message>
</context>
</TS>
