// Objects rebuilt from a source object through a copy plan end with the
// same stored values as when every value is set, including what setters do
// to other values (a font change clears ParentFont).
#include "rpPropCopy.h"
#include "rpClass.h"
#include "rpXMLSerializer.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TrpMemoView> NewMemo()
{
    auto memo = std::make_unique<TrpMemoView>();
    memo->SetLoading(true);
    return memo;
}

// Every stored value, defaults included.
QString AllValues(const TrpPersistent& Obj)
{
    TrpXMLSerializer serializer;
    serializer.SerializeDefaultValues = true;
    return serializer.ObjToXML(&Obj);
}

} // namespace

TEST(PropCopy, PlannedCopyEqualsSettingEveryValue)
{
    struct Case {
        const char* Rule;
        std::function<void(TrpMemoView&)> Shape;
    } cases[] = {
        { "default_font_keeps_nothing_to_copy_but_parent_font", [](TrpMemoView&) {} },
        { "changed_font_frame_and_text",
            [](TrpMemoView& m) {
                m.SetBounds(10, 20, 128.50402L, 18.89765L);
                m.Font()->SetName(QStringLiteral("Arial"));
                m.Font()->SetSize(12);
                m.Frame()->SetTyp(TrpFrameTypes(ftLeft | ftBottom));
                m.SetHAlign(haRight);
                m.SetText(QStringLiteral("Пробег № \"1\" & <2>"));
            } },
        { "parent_font_off_with_default_font", [](TrpMemoView& m) { m.SetParentFont(false); } },
        { "font_set_then_parent_font_on",
            [](TrpMemoView& m) {
                m.Font()->SetSize(14);
                m.SetParentFont(true);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rule);
        const std::unique_ptr<TrpMemoView> source = NewMemo();
        c.Shape(*source);
        std::unique_ptr<TrpMemoView> planOn = NewMemo();
        const TrpPropCopy copy(*source, *planOn, NewMemo());
        const std::unique_ptr<TrpMemoView> planned = NewMemo();
        copy.ApplyTo(*planned);
        const std::unique_ptr<TrpMemoView> everyValue = NewMemo();
        TrpPropCopy::CopyAll(*source, *everyValue);
        EXPECT_EQ(AllValues(*planned), AllValues(*everyValue));
        EXPECT_EQ(planned->ParentFont(), everyValue->ParentFont());
        // The plan is taken, and sets only a part of the values.
        EXPECT_GE(copy.PlannedSets(), 0);
        EXPECT_LT(copy.PlannedSets(), int(source->ClassInfo().Props().size()));
    }
}
