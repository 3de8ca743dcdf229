/*
 * Builds one QByteArray from top to bottom: the layer's summary lines, its columns, then each
 * record's parts followed by its values. The helpers append to the same buffer, so the order of
 * calls is the order of the text. The record loops rely on offset arrays with one entry more than
 * they describe: a record's parts run from featureParts[r] up to featureParts[r + 1], and a part's
 * vertices likewise through partVertices.
 */
#include "map/shapefiledump.h"

#include <QDate>

#include <cinttypes>
#include <cstdio>

namespace mapkit {

namespace {

void number(QByteArray &out, double v)
{
    // The longest results, such as -2.2250738585072014e-308, take 24 characters and the end mark.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    out += buf;
}

void text(QByteArray &out, const QString &s)
{
    out += '"';
    for (const char c : s.toUtf8()) {
        // Plain char may be signed: without uchar the bytes of a non-ASCII letter could be
        // negative and pass for control characters. Here they go out unchanged, while a tab
        // becomes \x09.
        const uchar u = uchar(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    out += '"';
}

const char *shapeName(ShapeType t)
{
    switch (t) {
    case ShapePoint: return "point";
    case ShapeLine: return "line";
    case ShapePolygon: return "polygon";
    case ShapeNone: break;
    }
    return "none";
}

const char *typeName(Column::Type t)
{
    switch (t) {
    case Column::Type::Integer: return "integer";
    case Column::Type::Real: return "real";
    case Column::Type::String: return "text";
    case Column::Type::Date: return "date";
    }
    return "?";
}

} // namespace

QByteArray dumpShapefile(const ShapefileRead &read)
{
    QByteArray out;
    if (!read.store) {
        out += "error: ";
        text(out, read.error);
        out += '\n';
        return out;
    }
    const FeatureStore &s = *read.store;
    out += "shape type: ";
    out += shapeName(s.shapeType);
    out += "\nrecords: " + QByteArray::number(qulonglong(s.count()));
    out += "\nannounced: " + QByteArray::number(read.announced);
    out += "\ndamaged: " + QByteArray::number(read.damaged);
    out += "\nencoding: " + s.encoding.toUtf8();
    out += "\nextent: ";
    if (s.extent.isNull()) {
        out += "none";
    } else {
        number(out, s.extent.left()); out += ' ';
        number(out, s.extent.bottom()); out += ' ';
        number(out, s.extent.right()); out += ' ';
        number(out, s.extent.top());
    }
    out += "\ncolumns: " + QByteArray::number(qulonglong(s.columns.size())) + '\n';
    for (const Column &c : s.columns) {
        out += "  ";
        text(out, c.name);
        out += ' ';
        out += typeName(c.type);
        out += '\n';
    }
    for (size_t r = 0; r < s.count(); ++r) {
        out += "record " + QByteArray::number(qulonglong(r)) + ": ";
        // With featureParts 0, 2, 2, record 0 owns parts 0 and 1 and record 1 none: first then
        // equals last, and neither box nor vertices are written.
        const uint32_t first = s.featureParts[r], last = s.featureParts[r + 1];
        out += QByteArray::number(last - first) + " parts";
        if (first < last) {
            const FeatureStore::Box &b = s.boxes[r];
            out += ", box ";
            number(out, b.minX); out += ' ';
            number(out, b.minY); out += ' ';
            number(out, b.maxX); out += ' ';
            number(out, b.maxY);
        }
        out += '\n';
        for (uint32_t p = first; p < last; ++p) {
            out += "  part " + QByteArray::number(p - first) + ':';
            for (uint32_t v = s.partVertices[p]; v < s.partVertices[p + 1]; ++v) {
                out += ' ';
                number(out, s.x(v));
                out += ',';
                number(out, s.y(v));
            }
            out += '\n';
        }
        for (const Column &c : s.columns) {
            out += "  ";
            text(out, c.name);
            out += " = ";
            if (c.type == Column::Type::String) {
                // Text columns mark null by code 0, not through nulls, so an empty text under
                // another code is written as "" and stays distinct from null.
                const uint32_t code = c.codes[r];
                if (code == 0)
                    out += "null";
                else
                    text(out, c.dict.at(code));
            } else if (c.nulls[r]) {
                out += "null";
            } else if (c.type == Column::Type::Integer) {
                // Whole numbers are stored as doubles; the cast writes all their digits, where
                // %.17g would turn 1e17 into an exponent form.
                out += QByteArray::number(qint64(c.numbers[r]));
            } else if (c.type == Column::Type::Date) {
                // Dates are stored as Julian day numbers: 2451545 gives 2000-01-01.
                out += QDate::fromJulianDay(qint64(c.numbers[r])).toString(Qt::ISODate).toLatin1();
            } else {
                number(out, c.numbers[r]);
            }
            out += '\n';
        }
    }
    return out;
}

} // namespace mapkit
