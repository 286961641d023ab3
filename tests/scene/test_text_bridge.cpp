// What the program hands outside C++ as text: JSON from the one writer, with its separators,
// nesting and numbers, and the program's Latin-1 texts as UTF-8.

#include <QTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "scene/JsonWriter.h"
#include "scene/TextEncoding.h"

// Qt's metatype system has to know the enum before it can be a test data column, and this macro
// must stand outside any namespace.
Q_DECLARE_METATYPE(TJsonWriter::TSpacing)

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, and fetches the
// columns by name, so names and types must agree in both. A slot without such a partner runs once.
class TestTextBridge : public QObject {
    Q_OBJECT

private slots:
    // Empty containers, a container after a member and after an item, an escaped key.
    void separatesMembersAndItems_data()
    {
        QTest::addColumn<TJsonWriter::TSpacing>("spacing");
        QTest::addColumn<QString>("json");
        QTest::newRow("compact")
            << TJsonWriter::TSpacing::Compact
            << R"({"a":1,"b":[true,null,"x"],"c":{},"d":[[],{"e":-2},[false]],"tab\u0009":"v"})";
        QTest::newRow("spaced") << TJsonWriter::TSpacing::Spaced
                                << R"({"a": 1, "b": [true, null, "x"], "c": {}, )"
                                   R"("d": [[], {"e": -2}, [false]], "tab\u0009": "v"})";
    }

    void separatesMembersAndItems()
    {
        QFETCH(TJsonWriter::TSpacing, spacing);
        QFETCH(QString, json);
        TJsonWriter writer(spacing);
        writer.BeginObject();
        writer.Key("a").Integer(1);
        writer.Key("b").BeginArray().Bool(true).Null().String("x").EndArray();
        writer.Key("c").BeginObject().EndObject();
        writer.Key("d").BeginArray();
        // Items of an array take no Key. The second and third containers here follow one just
        // closed, so the comma must depend on the state of the outer array, not of the inner one.
        writer.BeginArray().EndArray();
        writer.BeginObject().Key("e").Integer(-2).EndObject();
        writer.BeginArray().Bool(false).EndArray();
        writer.EndArray();
        writer.Key("tab\t").String("v");
        writer.EndObject();
        QCOMPARE(Text(writer.Text()), json);
    }

    // A float written reads back as the very float; what JSON cannot hold is null.
    void writesNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("json");
        // Nine significant digits are enough to tell any two floats apart: 0.1f is
        // 0.10000000149..., which rounds to 0.100000001.
        QTest::newRow("a float's nearest digits") << double(0.1f) << "0.100000001";
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("the first float step above 1")
            << double(std::nextafter(1.0f, 2.0f)) << "1.00000012";
        QTest::newRow("small") << double(-1e-7f) << "-1.00000001e-07";
        QTest::newRow("large") << 1e21 << "1e+21";
        QTest::newRow("not a number") << std::nan("") << "null";
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << "null";
    }

    void writesNumbers()
    {
        QFETCH(double, value);
        QFETCH(QString, json);
        TJsonWriter writer;
        writer.BeginArray().Number(value).EndArray();
        QCOMPARE(Text(writer.Text()), "[" + json + "]");
    }

    void writesWholeNumbersExactly()
    {
        TJsonWriter writer;
        // Nine digits would spoil both values: 2147483647 has ten and would become 2.14748365e+09.
        writer.BeginArray()
            .Integer(std::numeric_limits<std::int64_t>::min())
            .Integer(std::numeric_limits<std::int32_t>::max())
            .EndArray();
        QCOMPARE(Text(writer.Text()), QStringLiteral("[-9223372036854775808,2147483647]"));
    }

    void convertsLatin1ToUtf8_data()
    {
        QTest::addColumn<QByteArray>("latin1");
        QTest::newRow("ASCII") << QByteArray("Kein Zahlenwert");
        // Octal escapes end after three digits, whereas a hex escape would also swallow the
        // following e or c.
        QTest::newRow("letters of the program's words") << QByteArray("Au\337erhalb, Zur\374ck");
        // 0x7F stays one byte. The lead byte changes between the middle two: 0xBF becomes C2 BF,
        // 0xC0 becomes C3 80.
        QTest::newRow("the first and last codes above ASCII") << QByteArray("\x7F\x80\xBF\xC0\xFF");
        QTest::newRow("nothing") << QByteArray();
    }

    void convertsLatin1ToUtf8()
    {
        QFETCH(QByteArray, latin1);
        const std::string utf8 = Latin1ToUtf8(latin1.toStdString());
        // Qt's own Latin-1 decoding is the reference.
        QCOMPARE(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())),
                 QString::fromLatin1(latin1));
    }
};

QTEST_GUILESS_MAIN(TestTextBridge)
#include "test_text_bridge.moc"
