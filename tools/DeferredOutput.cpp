#include "DeferredOutput.h"

#include "PelmoraError.h"

#include <QDir>

TDeferredOutput::TDeferredOutput(qsizetype MemoryLimit)
    : FLimit(MemoryLimit)
{
}

void TDeferredOutput::Append(const QString& Text)
{
    FBuffer += Text.toUtf8();
    if (FBuffer.size() >= FLimit)
        Spill();
}

void TDeferredOutput::Spill()
{
    if (!FSpill) {
        FSpill = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/pelmora-tool-XXXXXX"));
        if (!FSpill->open())
            throw EPelmoraError(
                QStringLiteral("cannot create a temporary file: %1").arg(FSpill->errorString()));
    }
    if (FSpill->write(FBuffer) != FBuffer.size())
        throw EPelmoraError(QStringLiteral("cannot write a temporary file: %1").arg(FSpill->errorString()));
    FBuffer.clear();
}

void TDeferredOutput::WriteTo(FILE* Out)
{
    auto put = [Out](const char* Data, size_t Size) {
        if (std::fwrite(Data, 1, Size, Out) != Size)
            throw EPelmoraError(QStringLiteral("cannot write the output"));
    };
    if (FSpill) {
        if (!FSpill->flush() || !FSpill->seek(0))
            throw EPelmoraError(
                QStringLiteral("cannot read a temporary file: %1").arg(FSpill->errorString()));
        QByteArray chunk(qsizetype(1) << 20, Qt::Uninitialized);
        qint64 n = 0;
        while ((n = FSpill->read(chunk.data(), chunk.size())) > 0)
            put(chunk.constData(), size_t(n));
        if (n < 0)
            throw EPelmoraError(
                QStringLiteral("cannot read a temporary file: %1").arg(FSpill->errorString()));
    }
    put(FBuffer.constData(), size_t(FBuffer.size()));
    if (std::fflush(Out) != 0)
        throw EPelmoraError(QStringLiteral("cannot write the output"));
}
