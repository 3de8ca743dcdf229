#include "map/renderers.h"

#include <QCryptographicHash>

namespace mapkit {

namespace {

// FNV-1a over bytes: a digest that is the same in every run (qHash is seeded per process).
struct Digest
{
    quint64 h = 1469598103934665603ull;
    void add(const void *data, size_t n)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < n; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Adding the length after the characters keeps "ab", "c" apart from "a", "bc".
    void add(const QString &s) { add(s.constData(), size_t(s.size()) * sizeof(QChar)); add(int(s.size())); }
    template<typename T> void add(const T &v) requires std::is_arithmetic_v<T> { add(&v, sizeof v); }
    void add(const Symbol &s)
    {
        // The top byte of both colours is masked off, as in layerKeyOf(), so it cannot make equal
        // looks differ.
        add(s.color & 0xffffffu); add(s.style); add(s.size); add(s.outline); add(s.outlineColor & 0xffffffu);
    }
};

Symbol paletteSymbol(int index)
{
    Symbol s;
    s.color = ValueRenderer::paletteColor(index);
    return s;
}

} // namespace

quint32 ValueRenderer::paletteColor(int index)
{
    // Twelve soft, well separated colours first; beyond them hues step by the golden angle,
    // with saturation and value varied in turn, so that neighbouring classes always differ.
    // No class is near red: red is what a map shows found features in, and it must stand out
    // on every class. So the hues beyond the twelve keep 35 degrees away from red on both sides.
    static const quint32 base[12] = {
        bgr(141, 211, 199), bgr(255, 255, 179), bgr(190, 186, 218), bgr(200, 160, 120),
        bgr(128, 177, 211), bgr(253, 180, 98),  bgr(179, 222, 105), bgr(252, 205, 229),
        bgr(217, 217, 217), bgr(188, 128, 189), bgr(204, 235, 197), bgr(255, 237, 111),
    };
    if (index < 0)
        index = 0;
    if (index < 12)
        return base[index];
    constexpr int kRedGap = 35;
    const int hue = kRedGap + int((qint64(index) * 137508 / 1000) % (360 - 2 * kRedGap));
    static const int sat[3] = {110, 160, 80};
    static const int val[4] = {240, 210, 225, 190};
    const QColor c = QColor::fromHsv(hue, sat[index % 3], val[(index / 3) % 4]);
    return bgrFromColor(c);
}

quint64 ValueRenderer::stateHash() const
{
    Digest d;
    // The leading number differs from the one in LabelRenderer, so the two kinds do not start
    // their digests alike.
    d.add(int(1));
    d.add(mField.toLower());
    for (int i = 0; i < mValues.size(); ++i) {
        d.add(mValues.at(i));
        d.add(mSymbols.at(i));
    }
    return d.h;
}

bool ValueRenderer::setValueCount(int count)
{
    if (count < 0 || count > MaxValueCount)
        return false;
    const int old = int(mValues.size());
    mValues.resize(count);
    mSymbols.resize(count);
    // Classes that stay keep their symbols; only added ones get a palette colour, chosen by their
    // position.
    for (int i = old; i < count; ++i)
        mSymbols[i] = paletteSymbol(i);
    mIndexValid = false;
    return true;
}

QString ValueRenderer::value(int index) const
{
    return index >= 0 && index < mValues.size() ? mValues.at(index) : QString();
}

bool ValueRenderer::setValue(int index, const QString &value)
{
    if (index < 0 || index >= mValues.size())
        return false;
    mValues[index] = value;
    mIndexValid = false;
    return true;
}

Symbol &ValueRenderer::symbol(int index)
{
    static Symbol dummy;
    if (index < 0 || index >= mSymbols.size()) {
        // Writes through an out-of-range index land in this shared dummy, which is reset on each
        // such call so that they do not show up later.
        dummy = Symbol();
        return dummy;
    }
    return mSymbols[index];
}

const Symbol &ValueRenderer::symbol(int index) const
{
    static const Symbol dummy;
    return index >= 0 && index < mSymbols.size() ? mSymbols.at(index) : dummy;
}

void ValueRenderer::rebuildIndex() const
{
    mIndex.clear();
    mIndex.reserve(mValues.size());
    for (int i = 0; i < mValues.size(); ++i) {
        // With duplicate values the first class wins: for A, B, A the text A gives class 0.
        if (!mIndex.contains(mValues.at(i)))
            mIndex.insert(mValues.at(i), i);
    }
    mIndexValid = true;
}

int ValueRenderer::classOf(const QString &text) const
{
    if (!mIndexValid)
        rebuildIndex();
    static const QString zero = QStringLiteral("0");
    // An empty text is looked up as "0", so a class with an empty value is never matched. The
    // result is -1 when no class has the text.
    return mIndex.value(text.isEmpty() ? zero : text, -1);
}

quint64 LabelRenderer::stateHash() const
{
    Digest d;
    d.add(int(2));
    // Lower case makes field names that differ only in case give the same digest.
    d.add(mField.toLower());
    d.add(mDrawBackground);
    d.add(mText.font.name);
    d.add(mText.font.size);
    d.add(mText.font.bold);
    d.add(mText.font.italic);
    d.add(mText.color & 0xffffffu);
    return d.h;
}

} // namespace mapkit
