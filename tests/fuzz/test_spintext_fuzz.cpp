// The spin edit's reading of a typed text, checked against a reading written separately from it
// over a million seeded random and hostile texts.
//
// The rule both follow: optional leading and trailing spaces (U+0020 only), an optional '+' or
// '-', then one or more ASCII digits, the number within the 32-bit range; any other text is
// worth 0.

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QStringView>
#include <QTest>

#include "app/SpinEdit.h"

namespace {

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

// The reference reading. It never accumulates a number that could overflow: the digits are
// compared as text with the limit, and only a short enough string is converted.
std::int32_t ReferenceValue(std::u16string_view text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    std::u16string_view body = text.substr(first, last - first);

    bool negative = false;
    if (!body.empty() && (body.front() == u'+' || body.front() == u'-')) {
        negative = body.front() == u'-';
        body.remove_prefix(1);
    }
    if (body.empty())
        return 0;

    std::string digits;
    for (const char16_t c : body) {
        if (c < u'0' || c > u'9')
            return 0;
        digits.push_back(static_cast<char>(c));
    }
    digits.erase(0, digits.find_first_not_of('0'));  // all zeros leave an empty string

    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return 0;
    const long long magnitude = digits.empty() ? 0 : std::stoll(digits);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

QString Utf16(const char16_t* units, qsizetype length = -1)
{
    return QString::fromUtf16(units, length);
}

// A text for a failure message: printable ASCII as it is, everything else as \uXXXX.
QString Shown(std::u16string_view text)
{
    QString shown = QStringLiteral("\"");
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F && c != u'\\')
            shown += QChar(c);
        else
            shown += QStringLiteral("\\u%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0'));
    }
    return shown + QLatin1Char('"');
}

// Code units that come close to what the reading accepts or that break careless readers.
const std::vector<char16_t>& HostileUnits()
{
    static const std::vector<char16_t> units = {
        u'0',   u'1',   u'2',   u'3',   u'4',   u'5', u'6', u'7', u'8', u'9', u'+', u'-', u' ',
        u'\0',  // embedded NUL: the view has a length, the text no terminator
        u'\t',  u'\n',  u'\r',  u'\v',  u'\f',  u'/', u':',  // the neighbours of '0' and '9'
        u'.',   u',',   u'e',   u'E',   u'x',   u'X', u'a', u'z', u'A', u'Z',
        0x00A0,                                  // no-break space
        0x3000,                                  // ideographic space
        0x2212,                                  // minus sign
        0xFF0B,                                  // fullwidth plus
        0xFF0D,                                  // fullwidth hyphen-minus
        0x00B2,                                  // superscript two
        0x0660, 0x0665, 0x0669,                  // Arabic-Indic digits
        0x0966,                                  // Devanagari zero
        0xFF10, 0xFF19,                          // fullwidth digits
        0x0130, 0x0139, 0x2030, 0xFF30, 0x0F39,  // low byte an ASCII digit
        0x012B, 0x012D, 0x0120,                  // low byte '+', '-', ' '
        0xD835, 0xDFCE,                          // halves of U+1D7CE MATHEMATICAL BOLD DIGIT ZERO
        0xD800, 0xDBFF, 0xDC00, 0xDFFF,          // lone surrogates
        0xFFFE, 0xFFFF,
    };
    return units;
}

class TTextSource {
public:
    explicit TTextSource(std::uint64_t seed)
        : Random(seed)
    {
    }

    std::u16string WellFormed() { return Dress(RandomMagnitudeText()); }

    // Numbers at and around the ends of the 32-bit range and around 0.
    std::u16string NearLimits()
    {
        static const long long anchors[] = {0, Min, Max, 1000000000LL, 10000000000LL};
        const long long anchor = anchors[Below(std::size(anchors))];
        const long long value = anchor + static_cast<long long>(Below(5)) - 2;
        std::u16string text = Ascii(std::to_string(value < 0 ? -value : value));
        return Dress(std::move(text), value < 0);
    }

    // A well-formed number with one to three code units inserted, replaced or removed.
    std::u16string Mutated()
    {
        std::u16string text = WellFormed();
        const std::size_t edits = 1 + Below(3);
        for (std::size_t i = 0; i < edits; ++i) {
            const std::size_t at = Below(text.size() + 1);
            switch (Below(3)) {
            case 0: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), Hostile()); break;
            case 1:
                if (at < text.size())
                    text[at] = Hostile();
                break;
            default:
                if (at < text.size())
                    text.erase(at, 1);
                break;
            }
        }
        return text;
    }

    std::u16string FromHostileUnits()
    {
        std::u16string text(Below(25), u' ');
        for (char16_t& c : text)
            c = Hostile();
        return text;
    }

    std::u16string FromAnyUnits()
    {
        std::u16string text(Below(17), u' ');
        for (char16_t& c : text)
            c = static_cast<char16_t>(Below(0x10000));
        return text;
    }

private:
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Random() % n); }

    char16_t Hostile() { return HostileUnits()[Below(HostileUnits().size())]; }

    static std::u16string Ascii(const std::string& text) { return {text.begin(), text.end()}; }

    // Digits without sign: mostly lengths around the limit's ten digits, some far longer.
    std::u16string RandomMagnitudeText()
    {
        std::size_t length = 1 + Below(12);
        if (Below(8) == 0)
            length = 1 + Below(60);
        std::u16string digits(length, u'0');
        for (char16_t& c : digits)
            c = static_cast<char16_t>(u'0' + Below(10));
        return digits;
    }

    // Adds leading zeros, a sign and surrounding spaces, each by chance.
    std::u16string Dress(std::u16string digits, bool negative = false)
    {
        if (Below(4) == 0)
            digits.insert(0, Below(16), u'0');
        if (negative || Below(3) == 0)
            digits.insert(0, 1, negative || Below(2) == 0 ? u'-' : u'+');
        if (Below(3) == 0)
            digits.insert(0, Below(4), u' ');
        if (Below(3) == 0)
            digits.append(Below(4), u' ');
        return digits;
    }

    std::mt19937_64 Random;
};

enum class TFamily { WellFormed, NearLimits, Mutated, HostileUnits, AnyUnits };

}  // namespace

Q_DECLARE_METATYPE(TFamily)

class TSpinTextFuzz : public QObject {
    Q_OBJECT

private slots:
    void referenceKnowsTheRule_data();
    void referenceKnowsTheRule();
    void randomTextsAgree_data();
    void randomTextsAgree();
    void cleanupTestCase();

private:
    long long TextsTried = 0;
};

// The reference is only worth comparing with if it reads the rule right itself; the cases
// here are the ones a reading is most likely to get wrong.
void TSpinTextFuzz::referenceKnowsTheRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("largest") << "2147483647" << Max;
    QTest::newRow("smallest") << "-2147483648" << Min;
    QTest::newRow("one above the largest") << "+2147483648" << 0;
    QTest::newRow("one below the smallest") << "-2147483649" << 0;
    QTest::newRow("zeros before the largest") << "  000000000002147483647 " << Max;
    QTest::newRow("negative zero") << "-0000" << 0;
    QTest::newRow("eleven digits") << "10000000000" << 0;
    QTest::newRow("spaces around") << "   -12  " << -12;
    QTest::newRow("tab is no space") << "\t12" << 0;
    QTest::newRow("no-break space") << Utf16(u"\u00A012") << 0;
    QTest::newRow("space after sign") << "+ 12" << 0;
    QTest::newRow("sign after spaces and digits") << " 12-" << 0;
    QTest::newRow("embedded NUL") << Utf16(u"12\u000034", 5) << 0;
    QTest::newRow("trailing NUL") << Utf16(u"12\u0000", 3) << 0;
    QTest::newRow("low byte of a digit") << Utf16(u"1\u0130") << 0;
    QTest::newRow("Arabic-Indic digit") << Utf16(u"\u0665") << 0;
    QTest::newRow("minus sign") << Utf16(u"\u22125") << 0;
    QTest::newRow("surrogate pair digit") << Utf16(u"\U0001D7CE") << 0;
    QTest::newRow("lone surrogate") << Utf16(u"7\xD800", 2) << 0;
    QTest::newRow("only sign and spaces") << " - " << 0;
}

void TSpinTextFuzz::referenceKnowsTheRule()
{
    QFETCH(QString, text);
    QFETCH(int, value);

    const std::u16string_view units(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    QCOMPARE(ReferenceValue(units), value);
    QCOMPARE(SpinTextValue(text), value);
}

void TSpinTextFuzz::randomTextsAgree_data()
{
    QTest::addColumn<TFamily>("family");
    QTest::addColumn<quint64>("seed");
    QTest::addColumn<int>("count");

    QTest::newRow("well-formed numbers") << TFamily::WellFormed << quint64{0x5EED0001} << 300000;
    QTest::newRow("near the limits") << TFamily::NearLimits << quint64{0x5EED0002} << 100000;
    QTest::newRow("mutated numbers") << TFamily::Mutated << quint64{0x5EED0003} << 300000;
    QTest::newRow("hostile code units") << TFamily::HostileUnits << quint64{0x5EED0004} << 200000;
    QTest::newRow("any code units") << TFamily::AnyUnits << quint64{0x5EED0005} << 100000;
}

void TSpinTextFuzz::randomTextsAgree()
{
    QFETCH(TFamily, family);
    QFETCH(quint64, seed);
    QFETCH(int, count);

    TTextSource source(seed);
    QStringList disagreements;
    int nonZero = 0;
    for (int i = 0; i < count; ++i) {
        std::u16string text;
        switch (family) {
        case TFamily::WellFormed: text = source.WellFormed(); break;
        case TFamily::NearLimits: text = source.NearLimits(); break;
        case TFamily::Mutated: text = source.Mutated(); break;
        case TFamily::HostileUnits: text = source.FromHostileUnits(); break;
        case TFamily::AnyUnits: text = source.FromAnyUnits(); break;
        }

        // A block of exactly the text's length, so that AddressSanitizer sees any read past
        // the end of the view. An empty text is read through a null view.
        const std::size_t length = text.size();
        const std::unique_ptr<char16_t[]> block(length ? new char16_t[length] : nullptr);
        std::copy(text.begin(), text.end(), block.get());
        const QStringView view(block.get(), static_cast<qsizetype>(length));

        const std::int32_t expected = ReferenceValue(text);
        const std::int32_t actual = SpinTextValue(view);
        if (actual != expected && disagreements.size() < 10)
            disagreements << QStringLiteral("%1: read %2, reference %3")
                                 .arg(Shown(text))
                                 .arg(actual)
                                 .arg(expected);
        if (expected != 0)
            ++nonZero;
    }
    TextsTried += count;

    if (!disagreements.isEmpty())
        QFAIL(qPrintable(disagreements.join(QLatin1Char('\n'))));
    // A family that only ever produced 0 would compare nothing but rejections; the families
    // built from numbers must also produce accepted ones.
    if (family == TFamily::WellFormed || family == TFamily::NearLimits ||
        family == TFamily::Mutated)
        QVERIFY2(nonZero > count / 20, qPrintable(QStringLiteral("only %1 accepted").arg(nonZero)));
}

void TSpinTextFuzz::cleanupTestCase() { qInfo("%lld texts read by both", TextsTried); }

QTEST_APPLESS_MAIN(TSpinTextFuzz)
#include "test_spintext_fuzz.moc"
