#include "engine/model/WordShapes.h"
#include "engine/uno/Access.h"
#include "engine/uno/ShapeImpl.h"

#include <com/sun/star/beans/PropertyState.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertyState.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/style/LineSpacingMode.hpp>
#include <com/sun/star/style/ParagraphAdjust.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace engine {

using namespace uno;
using namespace uno::css;

Word::Range uno::makeRange(const std::weak_ptr<UnoSession> &s, const Reference<text::XText> &text)
{
    Word::Range r;
    Access::d(r) = std::make_shared<Word::Range::Impl>();
    Access::d(r)->session = s;
    Access::d(r)->text = text;
    return r;
}

namespace {

// Word's own limits for the values it accepts.
constexpr float MinFontSize = 1.0f;
constexpr float MaxFontSize = 1638.0f;
constexpr float MaxLineSpacing = 1584.0f;
// Word measures a single line as 12 points when it converts proportional spacing.
constexpr float PointsPerSingleLine = 12.0f;

const QString ValueOutOfRange = QStringLiteral("値が範囲外です．");

Word::Range::Impl &impl(const std::shared_ptr<Word::Range::Impl> &d)
{
    if (!d)
        throw EngineError(QStringLiteral("範囲がありません．"));
    liveOrThrow(d->session);
    // Ranges of whole table rows have no one text to work on.
    if (!d->text.is())
        throw EngineError(QStringLiteral("表の行の範囲には文字列の操作ができません．"));
    return *d;
}

// The range's cursor over its whole text: setting a paragraph property on it
// sets it on every paragraph. Spread again for each use, as the text may have
// changed since.
Word::Range::Impl &spread(Word::Range::Impl &r)
{
    if (r.cursor.is()) {
        try {
            r.cursor->gotoStart(false);
        } catch (const uno::RuntimeException &) {
            // A cursor kept from an earlier write that the engine gave up: a new one.
            r.cursor.clear();
        }
    }
    if (!r.cursor.is()) {
        r.cursor = r.text->createTextCursor(); // at the start
        r.properties.set(r.cursor, UNO_QUERY_THROW);
        r.states.set(r.cursor, UNO_QUERY_THROW);
    }
    if (r.span.is()) {
        r.cursor->gotoRange(r.span->getStart(), false);
        r.cursor->gotoRange(r.span->getEnd(), true);
        return r;
    }
    r.cursor->gotoEnd(true);
    return r;
}

void setOn(Word::Range::Impl &r, std::initializer_list<std::pair<const char *, Any>> values)
{
    Sequence<rtl::OUString> names(sal_Int32(values.size()));
    Sequence<Any> anys(sal_Int32(values.size()));
    sal_Int32 i = 0;
    for (const auto &[name, value] : values) {
        names.getArray()[i] = rtl::OUString::createFromAscii(name);
        anys.getArray()[i] = value;
        ++i;
    }
    r.properties->setPropertyValues(names, anys);
}

void setAll(Word::Range::Impl &r, std::initializer_list<std::pair<const char *, Any>> values)
{
    guarded([&] { setOn(spread(r), values); });
}

// The values of the named properties under the spread cursor; nullopt for one
// that differs within the range.
std::vector<std::optional<Any>> readOn(Word::Range::Impl &r, std::initializer_list<const char *> props)
{
    Sequence<rtl::OUString> names(sal_Int32(props.size()));
    sal_Int32 i = 0;
    for (const char *p : props)
        names.getArray()[i++] = rtl::OUString::createFromAscii(p);
    const Sequence<beans::PropertyState> states = r.states->getPropertyStates(names);
    const Sequence<Any> values = r.properties->getPropertyValues(names);
    std::vector<std::optional<Any>> out;
    for (sal_Int32 k = 0; k < names.getLength(); ++k) {
        if (states[k] == beans::PropertyState_AMBIGUOUS_VALUE)
            out.emplace_back(std::nullopt);
        else
            out.emplace_back(values[k]);
    }
    return out;
}

std::vector<std::optional<Any>> readAll(Word::Range::Impl &r, std::initializer_list<const char *> props)
{
    return guarded([&] { return readOn(spread(r), props); });
}

int intOf(const Any &a)
{
    sal_Int32 n = 0;
    if (a >>= n) // also takes the smaller integer types
        return n;
    if (a.getValueTypeClass() == css::uno::TypeClass_ENUM)
        return *static_cast<const sal_Int32 *>(a.getValue());
    return 0;
}

QString stringOf(const Any &a)
{
    rtl::OUString s;
    a >>= s;
    return toQ(s);
}

float pointsOf(sal_Int32 hundredthsMm)
{
    // Word keeps lengths in twentieths of a point.
    return std::round(float(hundredthsMm) * 72.0f / 2540.0f * 20.0f) / 20.0f;
}

// The engine keeps a line pitch in a 16-bit count of 1/100 mm (about 929 points).
sal_Int16 hundredthsMmOf(float points)
{
    const long v = std::lround(points * 2540.0f / 72.0f);
    if (v < 0 || v > SAL_MAX_INT16)
        throw EngineError(ValueOutOfRange);
    return sal_Int16(v);
}

style::LineSpacing lineSpacingOn(Word::Range::Impl &r)
{
    const auto v = readOn(r, {"ParaLineSpacing"});
    style::LineSpacing ls;
    if (v[0])
        *v[0] >>= ls;
    return ls;
}

float lineSpacingPoints(const style::LineSpacing &ls)
{
    if (ls.Mode == style::LineSpacingMode::PROP)
        return PointsPerSingleLine * float(ls.Height) / 100.0f;
    return pointsOf(ls.Height);
}

// Reads the paragraphs' line spacing, lets `change` work out the new one and sets
// it, with one spreading of the cursor.
void changeLineSpacing(Word::Range::Impl &r, const std::function<void(style::LineSpacing &)> &change)
{
    guarded([&] {
        spread(r);
        style::LineSpacing ls = lineSpacingOn(r);
        change(ls);
        setOn(r, {{"ParaLineSpacing", Any(ls)}});
    });
}

// The paragraph properties that make Word's alignment.
std::array<std::pair<const char *, Any>, 3> alignmentValues(int alignment)
{
    style::ParagraphAdjust adjust = style::ParagraphAdjust_LEFT;
    switch (alignment) {
    case Word::wdAlignParagraphLeft: adjust = style::ParagraphAdjust_LEFT; break;
    case Word::wdAlignParagraphCenter: adjust = style::ParagraphAdjust_CENTER; break;
    case Word::wdAlignParagraphRight: adjust = style::ParagraphAdjust_RIGHT; break;
    case Word::wdAlignParagraphJustify:
    case Word::wdAlignParagraphDistribute: adjust = style::ParagraphAdjust_BLOCK; break;
    default: throw EngineError(ValueOutOfRange);
    }
    // Distributed spreads every line, the last one and a lone word included.
    const bool distribute = alignment == Word::wdAlignParagraphDistribute;
    return {{
        {"ParaAdjust", Any(sal_Int16(adjust))},
        {"ParaExpandSingleWord", Any(distribute)},
        {"ParaLastLineAdjust", Any(sal_Int16(distribute ? style::ParagraphAdjust_BLOCK : style::ParagraphAdjust_LEFT))},
    }};
}

// Whether a value read from the engine is the one about to be set: enumerations
// come back as such where they were set as numbers.
bool sameValue(const Any &have, const Any &want)
{
    if (have == want)
        return true;
    if (want.getValueTypeClass() == css::uno::TypeClass_SHORT)
        return have.hasValue() && intOf(have) == intOf(want);
    style::LineSpacing a, b;
    if ((have >>= a) && (want >>= b))
        return a.Mode == b.Mode && a.Height == b.Height;
    return false;
}

} // namespace

QString Word::Range::Text() const
{
    auto &r = impl(d);
    if (r.span.is())
        return spanText(r);
    return guarded([&] {
        QStringList paragraphs;
        Reference<container::XEnumeration> e = Reference<container::XEnumerationAccess>(r.text, UNO_QUERY_THROW)->createEnumeration();
        while (e->hasMoreElements()) {
            Reference<text::XTextRange> p(e->nextElement(), UNO_QUERY);
            if (p.is())
                paragraphs << toQ(p->getString()).replace(QLatin1Char('\n'), QLatin1Char('\v'));
        }
        return paragraphs.join(QLatin1Char('\r')) + QLatin1Char('\r');
    });
}

void Word::Range::setText(const QString &text)
{
    auto &r = impl(d);
    // The engine starts a paragraph at CR and a line at LF; Word's text has CR
    // for the one and VT for the other, and callers also pass CR LF or LF alone.
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    s.replace(QLatin1Char('\v'), QLatin1Char('\n'));
    guarded([&] {
        if (r.span.is())
            r.span->setString(toOU(s)); // the span then covers the new text
        else
            r.text->setString(toOU(s));
    });
}

Word::Font Word::Range::Font() const
{
    impl(d);
    return Access::make<Word::Font>(d);
}

Word::ParagraphFormat Word::Range::ParagraphFormat() const
{
    impl(d);
    return Access::make<Word::ParagraphFormat>(d);
}

Word::Paragraphs Word::Range::Paragraphs() const
{
    impl(d);
    return Access::make<Word::Paragraphs>(d);
}

// ---- Font

QString Word::Font::Name() const
{
    const auto v = readAll(impl(d), {"CharFontName"});
    return v[0] ? stringOf(*v[0]) : QString();
}

QString Word::Font::NameFarEast() const
{
    const auto v = readAll(impl(d), {"CharFontNameAsian"});
    return v[0] ? stringOf(*v[0]) : QString();
}

void Word::Font::setName(const QString &name)
{
    const Any n(toOU(name));
    setAll(impl(d), {{"CharFontName", n}, {"CharFontNameAsian", n}, {"CharFontNameComplex", n}});
}

void Word::Font::setNameFarEast(const QString &name)
{
    setAll(impl(d), {{"CharFontNameAsian", Any(toOU(name))}});
}

float Word::Font::Size() const
{
    const auto v = readAll(impl(d), {"CharHeight"});
    float pt = 0;
    if (!v[0] || !(*v[0] >>= pt))
        return float(wdUndefined);
    return pt;
}

void Word::Font::setSize(float points)
{
    auto &r = impl(d);
    if (!(points >= MinFontSize && points <= MaxFontSize))
        throw EngineError(ValueOutOfRange);
    const Any h(points);
    setAll(r, {{"CharHeight", h}, {"CharHeightAsian", h}, {"CharHeightComplex", h}});
}

// ---- ParagraphFormat

int Word::ParagraphFormat::Alignment() const
{
    const auto v = readAll(impl(d), {"ParaAdjust", "ParaLastLineAdjust"});
    if (!v[0])
        return wdUndefined;
    switch (intOf(*v[0])) {
    case style::ParagraphAdjust_LEFT: return wdAlignParagraphLeft;
    case style::ParagraphAdjust_RIGHT: return wdAlignParagraphRight;
    case style::ParagraphAdjust_CENTER: return wdAlignParagraphCenter;
    case style::ParagraphAdjust_BLOCK:
    case style::ParagraphAdjust_STRETCH:
        if (!v[1])
            return wdUndefined;
        return intOf(*v[1]) == style::ParagraphAdjust_BLOCK ? wdAlignParagraphDistribute : wdAlignParagraphJustify;
    default: return wdAlignParagraphLeft;
    }
}

void Word::ParagraphFormat::setAlignment(int alignment)
{
    auto &r = impl(d);
    const auto values = alignmentValues(alignment);
    setAll(r, {values[0], values[1], values[2]});
}

// ---- Paragraphs

int Word::Paragraphs::Count() const
{
    auto &r = impl(d);
    return guarded([&] {
        int n = 0;
        Reference<container::XEnumeration> e = Reference<container::XEnumerationAccess>(r.text, UNO_QUERY_THROW)->createEnumeration();
        while (e->hasMoreElements()) {
            e->nextElement();
            ++n;
        }
        return n;
    });
}

int Word::Paragraphs::LineSpacingRule() const
{
    const auto v = readAll(impl(d), {"ParaLineSpacing"});
    style::LineSpacing ls;
    if (!v[0] || !(*v[0] >>= ls))
        return wdUndefined;
    switch (ls.Mode) {
    case style::LineSpacingMode::PROP:
        return ls.Height == 100 ? wdLineSpaceSingle
            : ls.Height == 150  ? wdLineSpace1pt5
            : ls.Height == 200  ? wdLineSpaceDouble
                                : wdLineSpaceMultiple;
    case style::LineSpacingMode::FIX: return wdLineSpaceExactly;
    default: return wdLineSpaceAtLeast; // at least, and the engine's leading
    }
}

void Word::Paragraphs::setLineSpacingRule(int rule)
{
    auto &r = impl(d);
    if (rule < wdLineSpaceSingle || rule > wdLineSpaceMultiple)
        throw EngineError(ValueOutOfRange);
    changeLineSpacing(r, [rule](style::LineSpacing &ls) {
        // As in Word, a rule that measures in points starts from the current
        // pitch (a single line where the paragraphs differ).
        const float current = ls.Height > 0 ? lineSpacingPoints(ls) : PointsPerSingleLine;
        switch (rule) {
        case wdLineSpaceSingle: ls = {style::LineSpacingMode::PROP, 100}; break;
        case wdLineSpace1pt5: ls = {style::LineSpacingMode::PROP, 150}; break;
        case wdLineSpaceDouble: ls = {style::LineSpacingMode::PROP, 200}; break;
        case wdLineSpaceAtLeast: ls = {style::LineSpacingMode::MINIMUM, hundredthsMmOf(current)}; break;
        case wdLineSpaceExactly: ls = {style::LineSpacingMode::FIX, hundredthsMmOf(current)}; break;
        default:
            ls = {style::LineSpacingMode::PROP, sal_Int16(std::lround(current / PointsPerSingleLine * 100.0f))};
            break;
        }
    });
}

float Word::Paragraphs::LineSpacing() const
{
    const auto v = readAll(impl(d), {"ParaLineSpacing"});
    style::LineSpacing ls;
    if (!v[0] || !(*v[0] >>= ls))
        return float(wdUndefined);
    return lineSpacingPoints(ls);
}

void Word::Paragraphs::setLineSpacing(float points)
{
    auto &r = impl(d);
    if (!(points > 0.0f && points <= MaxLineSpacing))
        throw EngineError(ValueOutOfRange);
    changeLineSpacing(r, [points](style::LineSpacing &ls) {
        if (ls.Mode == style::LineSpacingMode::PROP) {
            // A pitch in points on proportional spacing makes it a multiple, as in Word.
            ls.Height = sal_Int16(std::lround(points / PointsPerSingleLine * 100.0f));
        } else {
            ls.Height = hundredthsMmOf(points);
        }
    });
}

// ---- a text box's whole format at once

void Word::Range::ApplyFormat(const TextFormat &f)
{
    auto &r = impl(d);
    if (!(f.size >= MinFontSize && f.size <= MaxFontSize) || !(f.exactLineSpacing > 0.0f && f.exactLineSpacing <= MaxLineSpacing))
        throw EngineError(ValueOutOfRange);
    const Any name(toOU(f.fontName));
    const Any size(f.size);
    const auto align = alignmentValues(f.alignment);
    const Any pitch(style::LineSpacing{style::LineSpacingMode::FIX, hundredthsMmOf(f.exactLineSpacing)});
    const std::pair<const char *, Any> wanted[] = {
        {"CharFontName", name}, {"CharFontNameAsian", name}, {"CharFontNameComplex", name},
        {"CharHeight", size},   {"CharHeightAsian", size},   {"CharHeightComplex", size},
        align[0],               align[1],                    align[2],
        {"ParaLineSpacing", pitch},
    };
    constexpr sal_Int32 n = sal_Int32(std::size(wanted));
    guarded([&] {
        spread(r);
        // Setting a value makes the engine lay the box out again, even an equal
        // one; reading costs only the call. So only what differs is set, in one call.
        Sequence<rtl::OUString> names(n);
        for (sal_Int32 i = 0; i < n; ++i)
            names.getArray()[i] = rtl::OUString::createFromAscii(wanted[i].first);
        const Sequence<beans::PropertyState> states = r.states->getPropertyStates(names);
        const Sequence<Any> have = r.properties->getPropertyValues(names);
        std::vector<rtl::OUString> setNames;
        std::vector<Any> setValues;
        for (sal_Int32 i = 0; i < n; ++i) {
            if (states[i] != beans::PropertyState_AMBIGUOUS_VALUE && sameValue(have[i], wanted[i].second))
                continue;
            setNames.push_back(names[i]);
            setValues.push_back(wanted[i].second);
        }
        if (!setNames.empty())
            r.properties->setPropertyValues(Sequence<rtl::OUString>(setNames.data(), sal_Int32(setNames.size())),
                                            Sequence<Any>(setValues.data(), sal_Int32(setValues.size())));
    });
}

} // namespace engine
