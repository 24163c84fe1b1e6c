// The dialogue that carries the earlier program's Access (Jet) expense log
// into a new log when the user points the program at such a file.
#pragma once

#include <QString>
#include <optional>

class QWidget;
class TDialogService;

// Says that jetFileName is the earlier program's file and offers to carry
// its entries over: asks for the new log's name (proposed beside the old
// file), copies the rows under a progress window that can be cancelled and
// reports the outcome. Returns the new log's file name, or nullopt when the
// user declined or cancelled or the import failed (after saying why); then
// no new file exists. parent: the window the progress window belongs to.
std::optional<QString> OfferJetImport(TDialogService& dialogs, const QString& jetFileName, QWidget* parent);

// The texts a test compares with.
QString JetImportOfferText(const QString& jetFileName);
QString JetImportDoneText(int rows, const QString& newFileName);
QString JetImportCancelledText();
