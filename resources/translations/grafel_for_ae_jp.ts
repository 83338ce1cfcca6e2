<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Artistic</name>
    <message>
        <source>Blur</source>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>画像を事前にぼかす</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>General</source>
        <translation>全般</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>白黒</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>簡略度</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>ストローク</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>ストロークの数</translation>
    </message>
    <message>
        <source>Max Stroke Lenght</source>
        <translation>ストロークの最大長</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>ストロークの幅</translation>
    </message>
    <message>
        <source>Stroke Lightness</source>
        <translation>ストロークの明るさ</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>精度</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>階調</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>エッジ</translation>
    </message>
    <message>
        <source>Edge Strokes</source>
        <translation>エッジのストローク</translation>
    </message>
    <message>
        <source>Edge Width</source>
        <translation>エッジの幅</translation>
    </message>
    <message>
        <source>Edge Accuracy</source>
        <translation>エッジの精度</translation>
    </message>
    <message>
        <source>Edge Ligthness</source>
        <translation>エッジの明るさ</translation>
    </message>
    <message>
        <source>Edge Level</source>
        <translation>エッジのレベル</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>後処理</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>後処理を適用</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>仕上げのぼかし</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>仕上げのノイズ</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>仕上げのコントラスト</translation>
    </message>
</context>
<context>
    <name>Classic</name>
    <message>
        <source>Blur</source>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Pre-Blur Image</source>
        <translation>画像を事前にぼかす</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>半径</translation>
    </message>
    <message>
        <source>Sigma</source>
        <translation>シグマ</translation>
    </message>
    <message>
        <source>General</source>
        <translation>全般</translation>
    </message>
    <message>
        <source>Direction of Hatching</source>
        <translation>ハッチングの方向</translation>
    </message>
    <message>
        <source>Lightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Edges Accuracy</source>
        <translation>エッジの精度</translation>
    </message>
    <message>
        <source>Edges Thickness</source>
        <translation>エッジの太さ</translation>
    </message>
    <message>
        <source>Max Stroke Length</source>
        <translation>ストロークの最大長</translation>
    </message>
    <message>
        <source>Stroke Darkness</source>
        <translation>ストロークの濃さ</translation>
    </message>
    <message>
        <source>Stroke Region</source>
        <translation>ストロークの範囲</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>数</translation>
    </message>
    <message>
        <source>Colored</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>階調</translation>
    </message>
    <message>
        <source>Simplicity</source>
        <translation>簡略度</translation>
    </message>
    <message>
        <source>Posterize Time</source>
        <translation>時間のポスタリゼーション</translation>
    </message>
    <message>
        <source>PostProcessing Group</source>
        <translation>後処理</translation>
    </message>
    <message>
        <source>PostProcessing</source>
        <translation>後処理を適用</translation>
    </message>
    <message>
        <source>Post-Blur</source>
        <translation>仕上げのぼかし</translation>
    </message>
    <message>
        <source>Post-Noise</source>
        <translation>仕上げのノイズ</translation>
    </message>
    <message>
        <source>Post-Contrast</source>
        <translation>仕上げのコントラスト</translation>
    </message>
</context>
<context>
    <name>Draw</name>
    <message>
        <source>General</source>
        <translation>全般</translation>
    </message>
    <message>
        <source>Refine</source>
        <translation>精細化</translation>
    </message>
    <message>
        <source>Strokes - Common</source>
        <translation>ストローク - 共通</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>白黒</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Simple Strokes</source>
        <translation>シンプルなストローク</translation>
    </message>
    <message>
        <source>Level of Details</source>
        <translation>詳細レベル</translation>
    </message>
    <message>
        <source>Min Length</source>
        <translation>最小長</translation>
    </message>
    <message>
        <source>Tone</source>
        <translation>トーン</translation>
    </message>
    <message>
        <source>Complex Strokes</source>
        <translation>複雑なストローク</translation>
    </message>
    <message>
        <source>Shading Strokes</source>
        <translation>陰影のストローク</translation>
    </message>
    <message>
        <source>Number of Strokes</source>
        <translation>ストロークの数</translation>
    </message>
    <message>
        <source>Dispersion</source>
        <translation>ばらつき</translation>
    </message>
    <message>
        <source>Grade</source>
        <translation>階調</translation>
    </message>
</context>
<context>
    <name>Preset</name>
    <message>
        <source>Preset</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
</context>
</TS>
