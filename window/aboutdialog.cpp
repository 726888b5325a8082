/*
 * Builds the About dialog from its generated form: the application's name and version from the
 * application object in large type, and the window icon at 128 pixels. Its close button closes it.
 */
#include "aboutdialog.h"
#include "ui_aboutdialog.h"

#include <QApplication>
#include <QIcon>

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new AboutDialogUi)
{
    ui->setupUi(this);
    // With this set, closing also deletes the dialog, so a caller can create it with new and keep
    // no pointer, as showAboutDialog does.
    setAttribute(Qt::WA_DeleteOnClose);
    ui->name_label->setText(QLatin1String("<span style=\" font-size:24pt;\">")
                            + QCoreApplication::applicationName() + QLatin1String("</span>"));
    ui->version_label->setText(QLatin1String("<span style=\" font-size:18pt;\">")
                               + QCoreApplication::applicationVersion()
                               + QLatin1String("</span>"));
    ui->icon_label->setPixmap(
        QApplication::windowIcon().pixmap(QSize(128, 128), QIcon::Normal, QIcon::Off));
    connect(ui->close_button, SIGNAL(clicked()), this, SLOT(close()));
    adjustSize();
}

AboutDialog::~AboutDialog()
{
    delete ui;
}
