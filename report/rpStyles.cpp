// Named styles: adding one and finding one by name.
#include "rpStyles.h"

#include "rpClass.h"

TrpStyleItem* TrpStyles::Add()
{
    FItems.push_back(std::make_unique<TrpStyleItem>());
    return FItems.back().get();
}

TrpStyleItem* TrpStyles::Find(const QString& Name) const
{
    for (const auto& s : FItems)
        if (s->Name().compare(Name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}
