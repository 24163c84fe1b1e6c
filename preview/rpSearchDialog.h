// The Find Text dialog of the preview: the text to find, whether to search
// from the first page and whether case matters.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TrpSearchDialog : public QDialog {
    Q_OBJECT
public:
    // The edit starts with the text last confirmed with OK, selected.
    explicit TrpSearchDialog(QWidget* Parent = nullptr);

    // The text confirmed last with OK in any Find Text dialog; it lasts as
    // long as the program, across preview windows.
    static QString RememberedText();
    static void Remember(const QString& Text);

    QLabel* TextL;
    QLineEdit* TextE;
    QWidget* ReplacePanel;
    QLabel* ReplaceL;
    QLineEdit* ReplaceE;
    QGroupBox* SearchL;
    QCheckBox* TopCB;
    QCheckBox* CaseCB;
    QPushButton* OkB;
    QPushButton* CancelB;

protected:
    void showEvent(QShowEvent* Event) override;
};
