#pragma once
// The expense log of the earlier program: an Access (Jet) file whose table
// "Table1" holds the entries. It is read through libmdb, opened read-only and
// never changed.
#include "DbValue.h"
#include "PelmoraError.h"
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

// True when the file begins with the signature of a Jet (or ACE) database,
// whatever its name. A missing or unreadable file is no Jet file.
bool IsJetDatabaseFile(const QString& fileName);

// The columns of Table1 in the order the import writes them.
const QStringList& JetExpenseColumns();

// One row of Table1, a value per column of JetExpenseColumns(): Null, a whole
// number (id, mileage, price) or a text exactly as stored.
using TJetExpenseRow = std::array<TDbValue, 7>;

// Failures to read the file, with a message for the user that names it.
class EJetReadError : public EPelmoraError {
public:
    using EPelmoraError::EPelmoraError;
};

class TJetExpenseLog {
public:
    // Opens the file and checks that Table1 has exactly the program's
    // columns with their types. Throws EJetReadError otherwise.
    explicit TJetExpenseLog(const QString& fileName);
    ~TJetExpenseLog();
    TJetExpenseLog(const TJetExpenseLog&) = delete;
    TJetExpenseLog& operator=(const TJetExpenseLog&) = delete;

    // Live rows as the table's definition counts them (deleted rows are not).
    int RowCount() const;
    // Reads the next live row into row (an output); false after the last one.
    // Throws EJetReadError when the file ends before RowCount rows were read
    // or a value cannot be read.
    bool Next(TJetExpenseRow& row);

private:
    struct TState;
    std::unique_ptr<TState> F;
};
