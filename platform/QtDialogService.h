#pragma once
// The real dialog service: QMessageBox and QFileDialog.
#include "DialogService.h"

class QWidget;

class TQtDialogService : public TDialogService {
public:
    // parent: the window that owns the boxes opened without a parent of
    // their own while no other window is modal (may be nullptr).
    explicit TQtDialogService(QWidget* parent = nullptr)
        : FParent(parent)
    {
    }
    void SetParent(QWidget* parent) { FParent = parent; }

protected:
    TMsgResult ShowMessageBox(const TMessageRequest& request, QWidget* parent) override;
    std::optional<QString> ShowFileDialog(const TFileDialogRequest& request, QWidget* parent) override;

private:
    QWidget* Owner(QWidget* parent) const;

    QWidget* FParent;
};
