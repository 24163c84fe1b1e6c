// Report variables, their categories, and the process-wide global variables.
#include "rpVariables.h"

#include "rpClass.h"

int TrpVariables::IndexOf(const QString& Name) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void TrpVariables::Add(const QString& Name, const QString& Value)
{
    const int i = IndexOf(Name);
    if (i >= 0)
        FItems[size_t(i)] = { FItems[size_t(i)].Name, Value, Variant() };
    else
        FItems.push_back({ Name, Value, Variant() });
}

void TrpVariables::Set(const QString& Name, const Variant& Value)
{
    if (Value.IsString()) {
        Add(Name, Value.StringRef());
        return;
    }
    const Variant kept = Value.IsEmpty() ? Variant::Null() : Value;
    QString text;
    if (kept.IsNumber() || kept.VarKind() == Variant::vkBoolean)
        text = kept.AsString();
    const int i = IndexOf(Name);
    if (i >= 0)
        FItems[size_t(i)] = { FItems[size_t(i)].Name, text, kept };
    else
        FItems.push_back({ Name, text, kept });
}

TrpVariables& rpGlobalVariables()
{
    static TrpVariables Globals;
    return Globals;
}

QString TrpVariables::Value(const QString& Name) const
{
    const int i = IndexOf(Name);
    return i >= 0 ? FItems[size_t(i)].Value : QString();
}

void TrpVariables::Delete(int Index)
{
    if (Index >= 0 && Index < Count())
        FItems.erase(FItems.begin() + Index);
}

QStringList TrpVariables::CategoryVariables(const QString& Category) const
{
    QStringList r;
    bool inside = false;
    for (const TrpVariable& v : FItems) {
        if (IsCategory(v.Name))
            inside = v.Name.mid(1).compare(Category, Qt::CaseInsensitive) == 0;
        else if (inside)
            r << v.Name;
    }
    return r;
}
