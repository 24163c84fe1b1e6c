// The band tree of a report page: which header, footer and group bands
// belong to which data band, and which data bands are masters and details.
// The engine builds it at the start of every run, once for horizontal and
// once for vertical bands; bands that fit nowhere are reported by name.
//
// Bands of kinds 4 to 13 are taken in the order of their Top (rounded to two
// decimals; bands at the same rounded position keep their order in the page).
// Headers and footers connect to the data band next to them with only group
// bands in between, so "Header, GroupHeader, MasterData, GroupFooter,
// Footer" connects as a reader of that layout expects; a footer also passes
// over its band's details, so in "MasterData, DetailHeader, DetailData,
// DetailFooter, MasterFooter" the last footer closes the master. Group footers pair with
// group headers like brackets: the nearest header before them that has no
// footer yet.
#include "rpClass.h"
#include "rpDBSet.h"
#include "rpEngine_p.h"
#include "rpRes.h"
#include "rpStretch.h"

#include <algorithm>
#include <set>

namespace {

bool IsDataBandNumber(int Number)
{
    return Number >= bkMasterData && Number <= bkDataBand6;
}

bool IsGroupBand(const TrpBand* Band)
{
    return Band->BandNumber() == bkGroupHeader || Band->BandNumber() == bkGroupFooter;
}

// The data band a footer at Index closes: the nearest one before it without
// a footer, with only group bands or that band's own details between them (a
// detail's header, rows and footer: "Master, DetailHeader, Detail,
// DetailFooter, MasterFooter"). None when anything else stands between.
TrpBand* FooterOwner(const std::vector<TrpBand*>& List, size_t Index)
{
    auto connected = [&](const TrpBand* Band) {
        return std::any_of(List.begin(), List.end(),
            [&](const TrpBand* d) { return d->Header == Band || d->Footer == Band; });
    };
    int detailLevel = 0; // lowest band number of the details passed over
    for (size_t j = Index; j-- > 0;) {
        TrpBand* b = List[j];
        const int number = b->BandNumber();
        if (IsGroupBand(b))
            continue;
        if (!IsDataBandNumber(number)) {
            if (!connected(b))
                return nullptr;
            continue;
        }
        if (detailLevel && number >= detailLevel)
            continue; // another detail of the same master
        if (!b->Footer)
            return b;
        detailLevel = number;
    }
    return nullptr;
}

} // namespace

TrpDataSet* TrpEnginePrivate::VirtualDataSetFor(TrpDataBand* Band)
{
    auto set = std::make_unique<TrpUserDataSet>();
    set->SetRangeEnd(reCount);
    set->SetRangeEndCount(Band->RowCount());
    set->SetReportRef(q->Report());
    set->Initialize();
    TrpDataSet* raw = set.get();
    FVirtualDataSets.emplace_back(Band, std::move(set));
    return raw;
}

void TrpEnginePrivate::BuildBandTree(TrpReportPage* APage, bool Vertical)
{
    TrpReport* report = q->Report();
    APage->AlignChildren();
    std::vector<TrpBand*>& subBands = Vertical ? APage->VSubBands : APage->SubBands;
    subBands.clear();

    std::vector<TrpBand*> bands;
    for (const auto& o : APage->Objects())
        if (auto* b = rpAs<TrpBand>(o.get()); b && b->Vertical() == Vertical)
            bands.push_back(b);
    // Not printed by this engine: said so rather than left out of the pages.
    if (Vertical) {
        for (TrpBand* b : bands)
            report->AddError(b->Name() + QStringLiteral(": vertical bands cannot be printed yet"));
        return;
    }
    for (TrpBand* b : bands) {
        rpBuildShiftTree(b);
        b->SubBands.clear();
        b->Header = b->Footer = b->Group = nullptr;
        b->HasVBands = false;
        if (auto* data = rpAs<TrpDataBand>(b)) {
            data->VirtualDataSet = nullptr;
            if (!data->DataSet() && data->RowCount() > 0)
                data->VirtualDataSet = VirtualDataSetFor(data);
        }
    }

    std::vector<TrpBand*> list;
    for (TrpBand* b : bands)
        if (b->BandNumber() >= bkHeader && b->BandNumber() <= bkGroupFooter)
            list.push_back(b);
    auto position
        = [Vertical](const TrpBand* b) { return std::round((Vertical ? b->Left() : b->Top()) * 100) / 100; };
    std::stable_sort(list.begin(), list.end(),
        [&](const TrpBand* a, const TrpBand* b) { return position(a) < position(b); });

    std::set<TrpBand*> used;
    auto dataSetOf = [](TrpBand* b) -> TrpDataSet* {
        auto* d = static_cast<TrpDataBand*>(b);
        return d->DataSet() ? d->DataSet() : d->VirtualDataSet;
    };

    // Group chains: consecutive group headers, attached to the next data band.
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->BandNumber() != bkGroupHeader)
            continue;
        size_t end = i;
        while (end < list.size() && list[end]->BandNumber() == bkGroupHeader)
            ++end;
        TrpBand* data = nullptr;
        for (size_t j = end; j < list.size() && !data; ++j)
            if (IsDataBandNumber(list[j]->BandNumber()))
                data = list[j];
        if (!data) {
            report->AddError(rpGet(QStringLiteral("enUnconnGroup")) + QLatin1Char(' ') + list[i]->Name());
            for (size_t k = i; k < end; ++k)
                used.insert(list[k]);
        } else {
            data->Group = list[i];
            for (size_t k = i; k < end; ++k) {
                list[i]->SubBands.push_back(list[k]);
                list[k]->Group = k + 1 < end ? list[k + 1] : nullptr;
                used.insert(list[k]);
            }
        }
        i = end - 1;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->BandNumber() != bkGroupFooter)
            continue;
        TrpBand* header = nullptr;
        for (size_t j = i; j-- > 0 && !header;)
            if (list[j]->BandNumber() == bkGroupHeader && used.count(list[j]) && !list[j]->Footer)
                header = list[j];
        if (!header) {
            report->AddError(rpGet(QStringLiteral("enUnconnGFooter")) + QLatin1Char(' ') + list[i]->Name());
            used.insert(list[i]);
        } else {
            header->Footer = list[i];
            used.insert(list[i]);
        }
    }

    // Headers and footers next to their data band (group bands in between).
    for (size_t i = 0; i < list.size(); ++i) {
        const int number = list[i]->BandNumber();
        if (number != bkHeader && number != bkFooter)
            continue;
        TrpBand* data = nullptr;
        if (number == bkHeader) {
            for (size_t j = i + 1; j < list.size() && !data; ++j)
                if (!IsGroupBand(list[j])) {
                    if (IsDataBandNumber(list[j]->BandNumber()) && !list[j]->Header)
                        data = list[j];
                    break;
                }
            if (data)
                data->Header = list[i];
        } else {
            data = FooterOwner(list, i);
            if (data)
                data->Footer = list[i];
        }
        if (data)
            used.insert(list[i]);
        else
            report->AddError(rpGet(QStringLiteral("enUnconnHeader")) + QLatin1Char(' ') + list[i]->Name());
        used.insert(list[i]);
    }

    // Masters and their details, down to the sixth level.
    std::vector<TrpBand*> dataBands;
    for (TrpBand* b : list)
        if (IsDataBandNumber(b->BandNumber()))
            dataBands.push_back(b);
    auto attach = [&](auto&& self, size_t Index) -> void {
        TrpBand* master = dataBands[Index];
        const int number = master->BandNumber();
        for (size_t j = Index + 1; j < dataBands.size(); ++j) {
            const int n = dataBands[j]->BandNumber();
            if (n <= number)
                break;
            if (n != number + 1)
                continue;
            used.insert(dataBands[j]);
            if (!dataSetOf(dataBands[j]))
                continue;
            master->SubBands.push_back(dataBands[j]);
            self(self, j);
        }
    };
    for (size_t i = 0; i < dataBands.size(); ++i) {
        if (dataBands[i]->BandNumber() != bkMasterData)
            continue;
        used.insert(dataBands[i]);
        if (!dataSetOf(dataBands[i]))
            continue;
        subBands.push_back(dataBands[i]);
        attach(attach, i);
    }

    for (TrpBand* b : list)
        if (!used.count(b))
            report->AddError(rpGet(QStringLiteral("enBandPos")) + QLatin1Char(' ') + b->Name());
}
