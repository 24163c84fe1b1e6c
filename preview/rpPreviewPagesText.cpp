// Which pages a text search must draw. Every text output of a drawn page is
// a piece of one object's text, and that text is stored in the page item
// (the object's differences) or in its source object; a page whose stored
// texts, with those of the source objects, do not hold the search text
// cannot show it. The few ways drawing adds text of its own (page macros
// filled in at drawing, a hyphen at a line break, tabs, soft hyphens,
// characters the file escapes) make the answer "maybe". The filter may say
// "maybe" too often, never "no" for a page that shows the text.
#include "rpPreviewPages.h"

#include "rpClass.h"
#include "rpTextSearch.h"

#include <algorithm>

namespace {

// A stored text as it reads, unescaped. (Texts of files of the earlier
// form, UTF-8 bytes one per character, are made text when the pages are
// read: TakeEarlierFormTexts.)
void AppendPlain(const QString& Text, QString& Out)
{
    Out += Text.contains(u'&') ? rpXMLToStr(Text) : Text;
    Out += u'\n';
}

void AppendTexts(const TrpXMLItem* Item, QString& Out)
{
    Out += Item->Name();
    Out += u'\n';
    AppendPlain(Item->Text(), Out);
    for (int i = 0; i < Item->Count(); ++i)
        AppendTexts(Item->Items(i), Out);
}

bool DrawingMayAdd(const QString& Upper)
{
    return Upper.contains(QLatin1String("[TOTALPAGES#]")) || Upper.contains(QLatin1String("[COPYNAME#]"))
        || Upper.contains(u'\t') || Upper.contains(QChar(0x00AD));
}

} // namespace

bool TrpPreviewPages::MayHoldText(int Index, const QString& Text, bool CaseSensitive)
{
    if (Text.isEmpty())
        return false; // an empty text never matches
    for (QChar c : Text)
        if (c == u'-' || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\t' || c == u'\r'
            || c == u'\n' || c.unicode() == 0x00AD || c.unicode() == 0)
            return true;
    if (Index < 0 || Index >= Count())
        return true;

    // The source objects' texts are the same for every page of a search:
    // read again only when one of them is another text. The texts are held,
    // so the same buffer means the same text.
    std::vector<QString> names;
    for (const auto& page : FSourcePages)
        for (TrpComponent* o : std::vector<TrpComponent*>(page->AllObjects()))
            names.push_back(o->BaseName());
    const bool same = names.size() == FSearchSourceNames.size()
        && std::equal(
            names.begin(), names.end(), FSearchSourceNames.begin(), [](const QString& a, const QString& b) {
                return a.constData() == b.constData() && a.size() == b.size();
            });
    const TrpSearchCase upper;
    if (!same) {
        FSearchSources.clear();
        for (const QString& name : names)
            AppendPlain(name, FSearchSources);
        upper.ToUpper(FSearchSources, FSearchSourcesUpper);
        FSearchSourceNames = std::move(names);
    }

    // What the source objects hold shows on every page built from them: a
    // search text they hold, or text that drawing may add to theirs, makes
    // the answer "maybe" whatever the page holds, so the page is not read.
    QString wanted = Text;
    if (!CaseSensitive)
        upper.ToUpper(Text, wanted);
    if (DrawingMayAdd(FSearchSourcesUpper)
        || (CaseSensitive ? FSearchSources : FSearchSourcesUpper).contains(wanted, Qt::CaseSensitive))
        return true;

    // A piece of text ends with a line break, which the search text does
    // not hold: no match spans two pieces, so sources and page are looked
    // at apart.
    QString hay;
    AppendTexts(ReadablePageItem(Index), hay);
    QString upperHay;
    upper.ToUpper(hay, upperHay);
    if (DrawingMayAdd(upperHay))
        return true;
    return (CaseSensitive ? hay : upperHay).contains(wanted, Qt::CaseSensitive);
}
