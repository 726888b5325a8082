#pragma once

#include <QDialog>

namespace Ui {
class AboutDialog;
}
using AboutDialogUi = Ui::AboutDialog;

// Application icon, name, version, logo and credits; deletes itself when closed.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent);
    ~AboutDialog() override;

private:
    AboutDialogUi *ui;
};
