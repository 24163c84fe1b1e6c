// Picture views: the image kept in its file form and its stored property
// data, and the image as bytes in a stream: written into the prepared pages'
// picture cache and read back from it (or from a data field). The image kind
// is recognised from the bytes themselves, never taken on trust from a
// stored class name.
#include "rpPictureView.h"

#include "rpClass.h"
#include "rpDBSet.h"
#include "rpPictureKind.h"

#include <QBuffer>
#include <QIODevice>
#include <cerrno>

void TrpPictureView::SetPicture(const QString& Kind, const QByteArray& Bytes)
{
    FPictureClass = Bytes.isEmpty() ? QString() : Kind;
    FPictureBytes = Bytes;
    FPictureChanged = true;
}

QByteArray TrpPictureView::PictureData() const
{
    if (FPictureBytes.isEmpty())
        return QByteArray();
    const QByteArray kind = FPictureClass.toLatin1().left(255);
    QByteArray r;
    r.reserve(1 + kind.size() + FPictureBytes.size());
    r.append(char(uchar(kind.size())));
    r.append(kind);
    r.append(FPictureBytes);
    return r;
}

bool TrpPictureView::SetPictureData(const QByteArray& Data)
{
    ClearPicture();
    if (Data.isEmpty())
        return true;
    const int n = uchar(Data[0]);
    if (n == 0 || Data.size() < 1 + n)
        return false;
    SetPicture(QString::fromLatin1(Data.mid(1, n)), Data.mid(1 + n));
    return true;
}

// Non-published data of a picture view: the Picture.Data bytes only.
QByteArray TrpPictureView::PropData() const
{
    return PictureData();
}
void TrpPictureView::SetPropData(const QByteArray& Data)
{
    SetPictureData(Data);
}

void TrpPictureView::SaveImageToStream(QIODevice& Stream) const
{
    if (Stream.write(FPictureBytes) != FPictureBytes.size())
        throw TrpStorageError(QStringLiteral("Cannot write the temporary file"));
}

int TrpPictureView::LoadPictureFromStream(QIODevice& Stream, bool ResetStreamPos)
{
    if (ResetStreamPos)
        Stream.seek(0);
    rpSkipPictureHeader(Stream);
    const TrpPictureKind kind = rpPictureKindAt(Stream);
    if (kind == TrpPictureKind::None) {
        ClearPicture();
        return EINVAL;
    }
    SetPicture(rpPictureClassName(kind), Stream.readAll());
    return 0;
}

void TrpPictureView::GetData()
{
    TrpView::GetData();
    TrpDataSet* data = DataSet();
    if (!data || DataField().isEmpty() || !data->IsBlobField(DataField()))
        return;
    QBuffer blob;
    blob.open(QIODevice::ReadWrite);
    data->AssignBlobTo(DataField(), &blob);
    // An empty field is no picture; bytes of no known image kind clear the
    // picture as well, so a row never shows the picture of the row before.
    if (blob.size() == 0)
        ClearPicture();
    else
        LoadPictureFromStream(blob, true);
}
