// The component tree: ownership of children, names and the report's name
// index, bounds, the font a child takes from its parent, and stream I/O.
//
// Invariants:
//   1. Every child's Parent() is the object whose Objects() holds it, and
//      the parent chain has no cycle (SetParent refuses to create one).
//   2. A report's name index holds, upper-cased, the name of every object
//      of the report that was attached, named or renamed while in it, and
//      loses it when the object is renamed or detached. Destructors never
//      touch the index: an object leaves the tree by Detach first.
//   3. While ParentFont is true the font equals the parent's font.
#include "rpComponent.h"

#include "rpAssign.h"
#include "rpClass.h"
#include "rpRes.h"
#include "rpXMLSerializer.h"

#include <algorithm>

TrpComponent::TrpComponent()
{
    FFont.OnChange = [this] {
        if (!FUpdatingFont)
            HandleFontChange();
    };
}

TrpComponent::~TrpComponent() = default;

TrpComponent* TrpComponent::InsertChild(std::unique_ptr<TrpComponent> Child, int Index)
{
    Q_ASSERT(Child && !Child->FParent);
    TrpComponent* raw = Child.get();
    raw->FParent = this;
    if (Index < 0 || Index > Count())
        FObjects.push_back(std::move(Child));
    else
        FObjects.insert(FObjects.begin() + Index, std::move(Child));
    if (TrpReport* r = Report())
        raw->IndexSubtree(r);
    if (raw->FParentFont)
        raw->ApplyParentFont();
    return raw;
}

std::unique_ptr<TrpComponent> TrpComponent::Detach()
{
    if (!FParent)
        return nullptr;
    if (TrpReport* r = Report())
        UnindexSubtree(r);
    auto& siblings = FParent->FObjects;
    auto it
        = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    Q_ASSERT(it != siblings.end());
    std::unique_ptr<TrpComponent> self = std::move(*it);
    siblings.erase(it);
    FParent = nullptr;
    return self;
}

void TrpComponent::SetParent(TrpComponent* Value)
{
    if (Value == FParent)
        return;
    if (!FParent || !Value)
        return; // ownership moves only between parents (see the header)
    for (const TrpComponent* p = Value; p; p = p->FParent)
        if (p == this)
            return; // would make the object its own ancestor
    std::unique_ptr<TrpComponent> self = Detach();
    Value->InsertChild(std::move(self));
}

void TrpComponent::DeleteObject(TrpComponent* Child)
{
    if (Child && Child->FParent == this)
        Child->Detach(); // the returned owner destroys it
}

void TrpComponent::MoveObject(TrpComponent* Child, int Index)
{
    auto it
        = std::find_if(FObjects.begin(), FObjects.end(), [Child](const auto& p) { return p.get() == Child; });
    if (it == FObjects.end())
        return;
    std::unique_ptr<TrpComponent> owned = std::move(*it);
    FObjects.erase(it);
    Index = std::clamp(Index, 0, Count());
    FObjects.insert(FObjects.begin() + Index, std::move(owned));
}

void TrpComponent::Clear()
{
    if (TrpReport* r = Report())
        for (auto& c : FObjects)
            c->UnindexSubtree(r);
    FObjects.clear();
}

void TrpComponent::CollectAll(std::vector<TrpComponent*>& List) const
{
    for (const auto& c : FObjects) {
        List.push_back(c.get());
        c->CollectAll(List);
    }
}

const std::vector<TrpComponent*>& TrpComponent::AllObjects()
{
    FAllObjects.clear();
    CollectAll(FAllObjects);
    return FAllObjects;
}

TrpComponent* TrpComponent::FindObject(const QString& AName) const
{
    if (AName.isEmpty())
        return nullptr;
    if (TrpReport* r = Report()) {
        // Names are unique in a report, so the index holds the only
        // candidate; it is ours when it lies below this object.
        TrpComponent* c = r->FindByName(AName);
        if (!c)
            return nullptr;
        for (const TrpComponent* p = c->FParent; p; p = p->FParent)
            if (p == this)
                return c;
        // A subtree given to the report already named may repeat a name the
        // index holds for another object; only then is the subtree walked.
    }
    return FindObjectBelow(AName);
}

TrpComponent* TrpComponent::FindObjectBelow(const QString& AName) const
{
    for (const auto& c : FObjects) {
        if (c->FName.compare(AName, Qt::CaseInsensitive) == 0)
            return c.get();
        if (TrpComponent* d = c->FindObjectBelow(AName))
            return d;
    }
    return nullptr;
}

TrpPage* TrpComponent::Page() const
{
    for (const TrpComponent* p = this; p; p = p->FParent)
        if (auto* page = dynamic_cast<const TrpPage*>(p))
            return const_cast<TrpPage*>(page);
    return nullptr;
}

TrpReport* TrpComponent::Report() const
{
    for (const TrpComponent* p = this; p; p = p->FParent)
        if (p->IsReport())
            return static_cast<TrpReport*>(const_cast<TrpComponent*>(p));
    return nullptr;
}

TrpComponent* TrpComponent::TopParent() const
{
    const TrpComponent* p = this;
    while (p->FParent)
        p = p->FParent;
    return const_cast<TrpComponent*>(p);
}

void TrpComponent::IndexSubtree(TrpReport* Report)
{
    if (!Report->FDestroying && !FName.isEmpty() && this != Report) {
        const QString key = FName.toUpper();
        if (!Report->FNameIndex.contains(key))
            Report->FNameIndex.insert(key, this);
    }
    for (auto& c : FObjects)
        c->IndexSubtree(Report);
}

void TrpComponent::UnindexSubtree(TrpReport* Report)
{
    if (!FName.isEmpty()) {
        auto it = Report->FNameIndex.find(FName.toUpper());
        if (it != Report->FNameIndex.end() && it.value() == this)
            Report->FNameIndex.erase(it);
    }
    for (auto& c : FObjects)
        c->UnindexSubtree(Report);
}

void TrpComponent::SetName(const QString& Value)
{
    if (FName.compare(Value, Qt::CaseInsensitive) == 0) {
        if (FName.isEmpty())
            FName = Value;
        return;
    }
    if (FAncestor && !FIsLoading)
        throw TrpReportError(rpGet(QStringLiteral("clCantRen")).replace(QStringLiteral("%s"), FName));
    // Names are unique inside a report only: a tree without one (a page the
    // prepared pages rebuild) may hold the same name once per row.
    TrpReport* report = Report();
    if (report && !Value.isEmpty()) {
        const TrpComponent* other = report->FindByName(Value);
        if (other && other != this)
            throw TrpReportError(rpGet(QStringLiteral("prDupl")));
    }
    if (report && report != this)
        UnindexSubtree(report), FName = Value, IndexSubtree(report);
    else
        FName = Value;
}

QString TrpComponent::BaseName() const
{
    if (!FBaseName.isEmpty())
        return FBaseName;
    if (dynamic_cast<const TrpPage*>(this))
        return QStringLiteral("Page");
    QString n = ClassName();
    if (n.startsWith(QStringLiteral("Trp")))
        n.remove(0, 3);
    n.remove(QStringLiteral("View"));
    return n;
}

void TrpComponent::CreateUniqueName()
{
    const QString base = BaseName();
    TrpReport* report = Report();
    const TrpComponent* top = TopParent();
    for (int i = 1;; ++i) {
        const QString candidate = base + QString::number(i);
        const TrpComponent* other = report ? report->FindByName(candidate) : top->FindObject(candidate);
        if (!other || other == this) {
            SetName(candidate);
            return;
        }
    }
}

void TrpComponent::SetLeft(Extended Value)
{
    FLeft = Value;
}
void TrpComponent::SetTop(Extended Value)
{
    FTop = Value;
}
void TrpComponent::SetWidth(Extended Value)
{
    FWidth = Value;
}
void TrpComponent::SetHeight(Extended Value)
{
    FHeight = Value;
}

void TrpComponent::SetBounds(Extended ALeft, Extended ATop, Extended AWidth, Extended AHeight)
{
    SetLeft(ALeft);
    SetTop(ATop);
    SetWidth(AWidth);
    SetHeight(AHeight);
}

Extended TrpComponent::AbsLeft() const
{
    Extended r = 0;
    for (const TrpComponent* p = this; p && !p->IsDialogPage(); p = p->FParent)
        r += p->FLeft;
    return r;
}

Extended TrpComponent::AbsTop() const
{
    Extended r = 0;
    for (const TrpComponent* p = this; p && !p->IsDialogPage(); p = p->FParent)
        r += p->FTop;
    return r;
}

void TrpComponent::SetFont(const TrpFont& Value)
{
    FFont.Assign(Value); // HandleFontChange clears ParentFont
}

void TrpComponent::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (Value)
        ApplyParentFont();
}

void TrpComponent::SetVisible(bool Value)
{
    FVisible = Value;
}

void TrpComponent::ApplyParentFont()
{
    if (FParent) {
        FUpdatingFont = true;
        FFont.Assign(FParent->FFont);
        FUpdatingFont = false;
    }
    for (auto& c : FObjects)
        if (c->FParentFont)
            c->ApplyParentFont();
}

void TrpComponent::HandleFontChange()
{
    FParentFont = false;
    for (auto& c : FObjects)
        if (c->FParentFont)
            c->ApplyParentFont();
}

void TrpComponent::SaveToStream(QIODevice& Stream, bool SaveChildren)
{
    TrpXMLSerializer s(&Stream);
    s.WriteRootComponent(this, SaveChildren);
}

void TrpComponent::LoadFromStream(QIODevice& Stream)
{
    Clear();
    TrpXMLSerializer s(&Stream);
    s.ReadRootComponent(this);
    if (TrpReport* r = Report())
        for (const QString& e : s.Errors())
            r->AddError(e);
}

void TrpComponent::Assign(const TrpComponent& Source, bool CopyData)
{
    if (&Source != this)
        rpAssignProps(*this, Source, CopyData);
}

TrpPersistentComponent* TrpComponent::AdoptChild(std::unique_ptr<TrpPersistentComponent> Child)
{
    auto* c = dynamic_cast<TrpComponent*>(Child.get());
    if (!c)
        return nullptr;
    Child.release();
    return InsertChild(std::unique_ptr<TrpComponent>(c));
}

TrpPersistentComponent* TrpComponent::FindComponent(const QString& Name) const
{
    if (TrpReport* r = Report())
        return r->FindByName(Name);
    // Outside a report a name may repeat; the first in tree order answers.
    const TrpComponent* top = TopParent();
    if (top->FName.compare(Name, Qt::CaseInsensitive) == 0 && !Name.isEmpty())
        return const_cast<TrpComponent*>(top);
    return top->FindObject(Name);
}

// Views inside a band or page, by their Align. Vertical overlap allows
// 1e-4 of tolerance so that touching objects do not count as overlapping.
void TrpComponent::AlignChildren()
{
    constexpr Extended Tolerance = 1e-4L;
    std::vector<TrpView*> views;
    for (auto& c : FObjects)
        if (auto* v = rpAs<TrpView>(c.get()); v && v->Align() != baNone)
            views.push_back(v);
    if (views.empty())
        return;
    std::vector<TrpView*> all;
    for (auto& c : FObjects)
        if (auto* v = rpAs<TrpView>(c.get()))
            all.push_back(v);
    std::stable_sort(all.begin(), all.end(), [](TrpView* a, TrpView* b) { return a->Left() < b->Left(); });
    auto overlapY = [&](const TrpView* a, const TrpView* b) {
        return a->Top() < b->Top() + b->Height() - Tolerance && b->Top() < a->Top() + a->Height() - Tolerance;
    };
    // Right edge of the nearest view left of v that overlaps it vertically.
    auto leftLimit = [&](const TrpView* v) {
        Extended limit = 0;
        for (const TrpView* o : all)
            if (o != v && overlapY(o, v) && o->Left() + o->Width() <= v->Left() + Tolerance)
                limit = std::max(limit, o->Left() + o->Width());
        return limit;
    };
    auto rightLimit = [&](const TrpView* v) {
        Extended limit = Width();
        for (const TrpView* o : all)
            if (o != v && overlapY(o, v) && o->Left() >= v->Left() + v->Width() - Tolerance)
                limit = std::min(limit, o->Left());
        return limit;
    };
    for (TrpView* v : all)
        if (v->Align() == baLeft || v->Align() == baWidth)
            v->SetLeft(leftLimit(v));
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->Align() == baRight)
            (*it)->SetLeft(rightLimit(*it) - (*it)->Width());
    for (TrpView* v : all) {
        switch (v->Align()) {
        case baWidth:
            v->SetWidth(rightLimit(v) - v->Left());
            break;
        case baCenter:
            v->SetLeft((Width() - v->Width()) / 2);
            break;
        case baBottom:
            v->SetTop(Height() - v->Height());
            break;
        case baClient:
            v->SetBounds(0, 0, Width(), Height());
            break;
        default:
            break;
        }
    }
}
