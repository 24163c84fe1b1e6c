// The print dialog: its controls at fixed positions (pixels at 96 dots per
// inch, the boxes widened to their longest entry), the options shown as they
// stand, and the choices written back into the options only on OK.
#include "rpPrintDialog.h"

#include "DialogService.h"
#include "rpPrinter.h"
#include "rpRes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QUrl>
#include <algorithm>

namespace {
constexpr int A4Paper = 9;

// String-table texts: a leading "!" is not shown.
QString Text(const QString& Key)
{
    QString s = rpGet(Key);
    if (s.startsWith(QLatin1Char('!')))
        s.remove(0, 1);
    return s;
}

QString Text(int Id)
{
    return Text(QString::number(Id));
}

// A control made with Args (caption, parent) at Geometry, in pixels of the
// parent's client area.
template <class W, class... A> W* Place(const QRect& Geometry, A&&... Args)
{
    auto* control = new W(std::forward<A>(Args)...);
    control->setGeometry(Geometry);
    return control;
}

// Splits "Printer file (*.prn)|*.prn" into description and pattern.
std::pair<QString, QString> Filter(const QString& Text)
{
    const qsizetype bar = Text.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return { Text, QString() };
    return { Text.left(bar), Text.mid(bar + 1) };
}
} // namespace

TrpPrintDialog::TrpPrintDialog(TrpReport* Report, TrpPrintOptions& Options, TrpDuplexMode Duplex,
    int CurPreviewPage, TDialogService& Dialogs, QWidget* Parent)
    : QDialog(Parent)
    , FReport(Report)
    , FOptions(Options)
    , FDuplex(Duplex)
    , FCurPreviewPage(CurPreviewPage)
    , FDialogs(Dialogs)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    setWindowTitle(Text(200));
    setFixedSize(557, 333);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Made in this order, which is the tab order.
    BuildPrinterGroup();
    BuildRangeGroup();
    BuildCopiesGroup();
    BuildOtherGroup();
    BuildScaleGroup();
    OkB = Place<QPushButton>({ 393, 302, 75, 25 }, Text(1), this);
    OkB->setDefault(true);
    CancelB = Place<QPushButton>({ 474, 302, 75, 25 }, Text(2), this);

    // Creation: the printer list with the current printer chosen.
    TrpPrinters& printers = rpPrinters();
    PrintersCB->addItems(printers.Printers());
    FOldIndex = printers.PrinterIndex();
    PrintersCB->setCurrentIndex(FOldIndex);
    WhereL1->setText(printers.Printer()->Port());
    FillSheets();
    ShowOptions();
    ConnectControls();
}

void TrpPrintDialog::BuildPrinterGroup()
{
    Label12 = Place<QGroupBox>({ 8, 4, 541, 105 }, Text(201), this);
    NameL = Place<QLabel>({ 12, 24, 60, 16 }, Text(212), Label12);
    PrintersCB = Place<QComboBox>({ 76, 20, 345, 22 }, Label12);
    PropButton = Place<QPushButton>({ 431, 19, 97, 25 }, Text(209), Label12);
    WhereL = Place<QLabel>({ 12, 52, 60, 16 }, Text(208), Label12);
    WhereL1 = Place<QLabel>({ 76, 52, 345, 16 }, Label12);
    FileCB = Place<QCheckBox>({ 431, 74, 105, 17 }, Text(210), Label12);
}

void TrpPrintDialog::BuildRangeGroup()
{
    Label1 = Place<QGroupBox>({ 8, 112, 261, 137 }, Text(202), this);
    AllRB = Place<QRadioButton>({ 12, 20, 150, 17 }, Text(3), Label1);
    AllRB->setChecked(true);
    CurPageRB = Place<QRadioButton>({ 12, 42, 150, 17 }, Text(4), Label1);
    PageNumbersRB = Place<QRadioButton>({ 12, 64, 70, 17 }, Text(5), Label1);
    PageNumbersE = Place<QLineEdit>({ 84, 62, 165, 21 }, Label1);
    DescrL = Place<QLabel>({ 12, 88, 237, 42 }, Text(9), Label1);
    DescrL->setWordWrap(true);
}

void TrpPrintDialog::BuildCopiesGroup()
{
    Label2 = Place<QGroupBox>({ 277, 112, 272, 137 }, Text(205), this);
    CopiesL = Place<QLabel>({ 12, 24, 130, 16 }, Text(203), Label2);
    CopiesE = Place<QSpinBox>({ 150, 20, 61, 22 }, Label2);
    CopiesE->setRange(1, 1000);
    CollateCB = Place<QCheckBox>({ 150, 64, 110, 17 }, Text(204), Label2);
    CollateCB->setChecked(true);
    CopiesPB = Place<QLabel>({ 12, 52, 120, 60 }, Label2);
}

void TrpPrintDialog::BuildOtherGroup()
{
    // The boxes are at least as wide as their longest entry needs in the
    // style in use ("Direct (1-9)" must show whole); the order box sits
    // under its caption, right of the other two.
    OtherGB = Place<QGroupBox>({ 8, 252, 261, 73 }, Text(207), this);
    PrintL = Place<QLabel>({ 8, 20, 40, 16 }, Text(206), OtherGB);
    PrintPagesCB = new QComboBox(OtherGB);
    PrintPagesCB->addItems(
        { Text(QStringLiteral("ppAll")), Text(QStringLiteral("ppOdd")), Text(QStringLiteral("ppEven")) });
    DuplexL = Place<QLabel>({ 8, 46, 40, 16 }, Text(216), OtherGB);
    DuplexCB = new QComboBox(OtherGB);
    DuplexCB->addItems({ Text(QStringLiteral("dupDefault")), Text(QStringLiteral("dupVert")),
        Text(QStringLiteral("dupHorz")), Text(QStringLiteral("dupSimpl")) });
    const int leftWidth = std::max({ 85, PrintPagesCB->sizeHint().width(), DuplexCB->sizeHint().width() });
    PrintPagesCB->setGeometry(50, 16, leftWidth, 22);
    DuplexCB->setGeometry(50, 42, leftWidth, 22);
    OrderL = new QLabel(Text(211), OtherGB);
    OrderCB = new QComboBox(OtherGB);
    OrderCB->addItems({ Text(QStringLiteral("poDirect")), Text(QStringLiteral("poReverse")) });
    const int orderLeft = 50 + leftWidth + 6;
    OrderL->setGeometry(orderLeft, 20, 100, 16);
    OrderCB->setGeometry(orderLeft, 42, std::max(79, OrderCB->sizeHint().width()), 22);
}

void TrpPrintDialog::BuildScaleGroup()
{
    // The sheet box takes what the mode box leaves of the group's width.
    ScaleGB = Place<QGroupBox>({ 277, 252, 272, 45 }, Text(213), this);
    PrintModeCB = new QComboBox(ScaleGB);
    PrintModeCB->addItems({ Text(QStringLiteral("pmDefault")), Text(QStringLiteral("pmSplit")),
        Text(QStringLiteral("pmJoin")), Text(QStringLiteral("pmScale")) });
    const int modeWidth = std::max(120, PrintModeCB->sizeHint().width());
    PrintModeCB->setGeometry(8, 16, modeWidth, 22);
    PagSizeL = Place<QLabel>({ 14 + modeWidth, 2, 130, 14 }, Text(214), ScaleGB);
    PagPageSizeCB = Place<QComboBox>({ 14 + modeWidth, 16, 264 - 14 - modeWidth, 22 }, ScaleGB);
}

void TrpPrintDialog::ShowOptions()
{
    CopiesE->setValue(std::clamp(FOptions.Copies, 1, 1000));
    CollateCB->setChecked(FOptions.Collate);
    PageNumbersE->setText(FOptions.PageNumbers);
    if (!FOptions.PageNumbers.isEmpty())
        PageNumbersRB->setChecked(true);
    PrintPagesCB->setCurrentIndex(int(FOptions.PrintPages));
    OrderCB->setCurrentIndex(FOptions.Reverse ? 1 : 0);
    PrintModeCB->setCurrentIndex(int(FOptions.PrintMode));
    DuplexCB->setCurrentIndex(int(FDuplex));
    PrintModeCBClick();
    if (FOptions.PrintMode != pmDefault) {
        const TrpCustomPrinter* printer = rpPrinters().Printer();
        const int at = printer->PaperIndex(FOptions.PrintOnSheet);
        if (at > 0)
            PagPageSizeCB->setCurrentText(printer->Papers()[size_t(at)].Name);
    }
    PaintCopies();
}

void TrpPrintDialog::ConnectControls()
{
    connect(PrintersCB, &QComboBox::activated, this, [this] { PrintersCBClick(); });
    connect(PropButton, &QPushButton::clicked, this, [this] { PropButtonClick(); });
    connect(PrintModeCB, &QComboBox::activated, this, [this] { PrintModeCBClick(); });
    connect(CollateCB, &QCheckBox::toggled, this, [this] { CollateCBClick(); });
    connect(PageNumbersRB, &QRadioButton::clicked, this, [this] { PageNumbersE->setFocus(); });
    PageNumbersE->installEventFilter(this);
    connect(OkB, &QPushButton::clicked, this, [this] { OkBClick(); });
    connect(CancelB, &QPushButton::clicked, this, [this] { CancelBClick(); });
}

TrpPrintDialog::~TrpPrintDialog() = default;

bool TrpPrintDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == PageNumbersE && Event->type() == QEvent::FocusIn)
        PageNumbersRB->setChecked(true);
    return QDialog::eventFilter(Watched, Event);
}

void TrpPrintDialog::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_F1) {
        const QString help = QCoreApplication::applicationDirPath() + QStringLiteral("/ReportUser.chm");
        if (QFileInfo::exists(help))
            QDesktopServices::openUrl(QUrl::fromLocalFile(help));
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TrpPrintDialog::FillSheets()
{
    const QString chosen = PagPageSizeCB->currentText();
    PagPageSizeCB->clear();
    PagPageSizeCB->addItem(Text(QStringLiteral("pgDefault")));
    for (const TrpDeviceEntry& paper : rpPrinters().Printer()->Papers())
        if (paper.Number != rpCustomPaper && !paper.Name.isEmpty())
            PagPageSizeCB->addItem(paper.Name);
    const int at = chosen.isEmpty() ? -1 : PagPageSizeCB->findText(chosen);
    PagPageSizeCB->setCurrentIndex(std::max(0, at));
}

void TrpPrintDialog::PrintersCBClick()
{
    TrpPrinters& printers = rpPrinters();
    printers.SetPrinterIndex(PrintersCB->currentIndex());
    WhereL1->setText(printers.Printer()->Port());
    FillSheets();
}

void TrpPrintDialog::PropButtonClick()
{
    TrpCustomPrinter* printer = rpPrinters().Printer();
    printer->PropertiesDlg();
    switch (printer->Duplex()) {
    case 1:
        DuplexCB->setCurrentIndex(int(dmSimplex));
        break;
    case 2:
        DuplexCB->setCurrentIndex(int(dmVertical));
        break;
    case 3:
        DuplexCB->setCurrentIndex(int(dmHorizontal));
        break;
    default:
        break;
    }
}

void TrpPrintDialog::PrintModeCBClick()
{
    if (PrintModeCB->currentIndex() == int(pmDefault)) {
        PagPageSizeCB->setCurrentIndex(0);
        PagPageSizeCB->setEnabled(false);
        return;
    }
    PagPageSizeCB->setEnabled(true);
    if (PagPageSizeCB->currentIndex() == 0) {
        const TrpCustomPrinter* printer = rpPrinters().Printer();
        const int at = printer->PaperIndex(A4Paper);
        if (at > 0) {
            const int item = PagPageSizeCB->findText(printer->Papers()[size_t(at)].Name);
            if (item > 0)
                PagPageSizeCB->setCurrentIndex(item);
        }
    }
}

void TrpPrintDialog::CollateCBClick()
{
    PaintCopies();
}

std::vector<std::vector<int>> rpCopiesStacks(bool Collate)
{
    if (Collate)
        return { { 1, 2, 3 }, { 1, 2, 3 } };
    return { { 1, 1 }, { 2, 2 }, { 3, 3 } };
}

// Each stack's sheets overlap, shifted a little down; stacks stand apart.
void TrpPrintDialog::PaintCopies()
{
    QPixmap pix(120, 60);
    pix.fill(palette().color(QPalette::Window));
    QPainter p(&pix);
    p.setFont(font());
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    int x = 4;
    for (const std::vector<int>& stack : rpCopiesStacks(CollateCB->isChecked())) {
        for (size_t i = 0; i < stack.size(); ++i) {
            const QRect sheet(x, 8 + int(i) * 3, 16, 22);
            p.drawRect(sheet);
            p.drawText(sheet, Qt::AlignCenter, QString::number(stack[i]));
            x += 18;
        }
        x += 4;
    }
    p.end();
    CopiesPB->setPixmap(pix);
}

void TrpPrintDialog::OkBClick()
{
    TrpCustomPrinter* printer = rpPrinters().Printer();
    if (FileCB->isChecked()) {
        TFileDialogRequest request;
        request.Kind = TFileDialogKind::Save;
        request.Title = Text(507);
        const auto [description, pattern] = Filter(Text(510));
        request.FilterDescription = description;
        request.FilterPattern = pattern;
        request.DefaultExt = QStringLiteral("prn");
        const std::optional<QString> name = FDialogs.FileDialog(request, this);
        if (!name) {
            CancelBClick();
            return;
        }
        const QFileInfo info(*name);
        printer->SetFileName(
            info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".prn"));
    } else
        printer->SetFileName(QString());
    FOptions.Copies = CopiesE->value();
    FOptions.Collate = CollateCB->isChecked();
    if (AllRB->isChecked())
        FOptions.PageNumbers.clear();
    else if (CurPageRB->isChecked())
        FOptions.PageNumbers = QString::number(FCurPreviewPage);
    else
        FOptions.PageNumbers = PageNumbersE->text();
    FOptions.PrintPages = TrpPrintPages(PrintPagesCB->currentIndex());
    FDuplex = TrpDuplexMode(DuplexCB->currentIndex());
    FOptions.Reverse = OrderCB->currentIndex() == 1;
    FOptions.PrintMode = TrpPrintMode(PrintModeCB->currentIndex());
    FOptions.PrintOnSheet = PagPageSizeCB->currentIndex() <= 0
        ? rpCurrentSheetPaper
        : printer->PaperNameToNumber(PagPageSizeCB->currentText());
    accept();
}

void TrpPrintDialog::CancelBClick()
{
    reject();
}

void TrpPrintDialog::reject()
{
    // Cancel, Escape and the title bar all leave the printer as it was.
    TrpPrinters& printers = rpPrinters();
    if (printers.PrinterIndex() != FOldIndex)
        printers.SetPrinterIndex(FOldIndex);
    QDialog::reject();
}

bool rpShowPrintDialog(TrpReport* Report, TrpPrintOptions& Options, TrpDuplexMode& Duplex, int CurPreviewPage,
    TDialogService& Dialogs)
{
    TrpPrintDialog dialog(Report, Options, Duplex, CurPreviewPage, Dialogs, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    Duplex = dialog.Duplex();
    return true;
}
