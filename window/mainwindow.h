/*
 * Declares the frameless main window. It keeps the books read at start-up in a list indexed like
 * the book box, the press point of a mouse drag, and the element last clicked in a tree.
 */
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPoint>

class KorvelElement;
class QTreeWidgetItem;

namespace Ui {
class MainWindow;
}
using MainWindowUi = Ui::MainWindow;

// The frameless main window: book chooser, contents tree, word search and word display.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void showAboutDialog();
    void fillBooks();
    void fillBookContent(int p_Id);
    QString readBookFromFile(QString p_File);
    void itemClicked(QTreeWidgetItem *p_Item, int p_Id);
    void findWord(QString p_Word);
    void minimize();

private:
    MainWindowUi *ui;
    QList<KorvelElement *> books;
    QPoint dragOffset;
    // Null until a word item is clicked.
    KorvelElement *currentElement = nullptr;
};
