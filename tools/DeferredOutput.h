// What a command prints, held back until the command has succeeded, so a
// failure never leaves partial output looking like success. Kept in memory
// up to a limit and in a temporary file beyond it, so memory stays the same
// however many pages the output covers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <cstdio>
#include <memory>

class TDeferredOutput {
public:
    explicit TDeferredOutput(qsizetype MemoryLimit = qsizetype(4) << 20);
    // Throws EPelmoraError when the temporary file cannot take the text.
    void Append(const QString& Text);
    bool IsEmpty() const { return FBuffer.isEmpty() && !FSpill; }
    // Writes everything to Out; throws EPelmoraError when it cannot.
    void WriteTo(FILE* Out);

private:
    void Spill();

    qsizetype FLimit;
    QByteArray FBuffer;
    std::unique_ptr<QTemporaryFile> FSpill;
};
