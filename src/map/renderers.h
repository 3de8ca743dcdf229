#pragma once

#include "map/symbol.h"

#include <QString>
#include <QHash>
#include <QStringList>
#include <QVector>

namespace mapkit {

// What a layer draws with instead of its own symbol. A layer owns its renderer; the drawing code
// asks the renderer for each record's look.
class LayerRenderer
{
public:
    enum class Kind { Value, Label };

    virtual ~LayerRenderer() = default;
    virtual Kind kind() const = 0;
    // A digest of everything that changes the picture; the map compares it to reuse pictures.
    virtual quint64 stateHash() const = 0;
};

// Draws each record with the symbol of the class whose value equals the record's field value in
// text form. Matching rule: a record whose value is null or the empty text matches the class "0",
// so a class entered as "0" for the empty text catches those records. The first class with a
// given value wins. A record that matches no class is drawn with the layer's own symbol.
// Every class starts with a fill from the fixed palette below, picked by class index; the
// outline is the default black one.
class ValueRenderer : public LayerRenderer
{
public:
    static constexpr int MaxValueCount = 32767;   // the count is a signed 16-bit number

    Kind kind() const override { return Kind::Value; }
    quint64 stateHash() const override;

    QString field() const { return mField; }
    void setField(const QString &field) { mField = field; }

    int valueCount() const { return int(mValues.size()); }
    // Sets the number of classes; refuses (returns false, keeps the old count) a count below 0
    // or above MaxValueCount. New classes have the empty value and their palette fill.
    bool setValueCount(int count);

    // The value of class index; empty outside 0..valueCount()-1.
    QString value(int index) const;
    // Sets the value of class index; false when index is out of range.
    bool setValue(int index, const QString &value);

    // The symbol of class index (a palette fill until changed). Out of range: a shared dummy.
    Symbol &symbol(int index);
    const Symbol &symbol(int index) const;

    // The fixed palette: the same colour for the same index in every build and run, and none
    // near red, the colour of found features.
    static quint32 paletteColor(int index);

    // The class of a value in text form (the rule above), or -1.
    int classOf(const QString &text) const;

private:
    void rebuildIndex() const;

    QString mField;
    QStringList mValues;
    QVector<Symbol> mSymbols;
    mutable QHash<QString, int> mIndex;
    mutable bool mIndexValid = false;
};

// Draws the text of a field at each feature: at points, at a point inside polygons, along the
// longest segment of lines. A layer with a label renderer draws its labels only, not its features
// (its own symbol plays no part). Text uses text symbol 0 (font and colour); a background box is
// drawn behind each text when drawBackground is on.
class LabelRenderer : public LayerRenderer
{
public:
    Kind kind() const override { return Kind::Label; }
    quint64 stateHash() const override;

    QString field() const { return mField; }
    void setField(const QString &field) { mField = field; }

    bool drawBackground() const { return mDrawBackground; }
    void setDrawBackground(bool on) { mDrawBackground = on; }

    int textSymbolCount() const { return 1; }
    // Text symbol index; there is one, index 0, which any index reaches.
    TextSymbol &textSymbol(int index = 0) { Q_UNUSED(index); return mText; }
    const TextSymbol &textSymbol(int index = 0) const { Q_UNUSED(index); return mText; }

private:
    QString mField;
    bool mDrawBackground = true;
    TextSymbol mText;
};

} // namespace mapkit
