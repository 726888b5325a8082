/*
 * Runs the main window. At construction it reads each book file from the resources into the books
 * list and adds entries to the book box; choosing a book fills the contents tree with its chapters
 * and words. Typing in the search field rebuilds a second tree holding the words of all books
 * whose names match the text as a case-insensitive regular expression. Clicking a word in either
 * tree shows its name and numbered meanings, found through the element pointer each word item
 * keeps in its UserRole data. The window has no frame and is moved by dragging.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "aboutdialog.h"
#include "bookreader.h"
#include "korvelelement.h"
#include "searchexpression.h"

#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegExp>
#include <QTreeWidgetItem>

namespace {

void addWordItem(QTreeWidgetItem *chapterItem, KorvelElement *word, const QString &name)
{
    // Only word items get this data; itemClicked relies on its absence to ignore clicks on chapter
    // and book items.
    auto *item = new QTreeWidgetItem(chapterItem, QStringList(name));
    item->setData(0, Qt::UserRole, QVariant::fromValue(word));
}

QString numberedMeanings(const KorvelElement &word)
{
    QString text;
    for (int i = 0; i < word.meaningCount(); ++i) {
        // Two meanings "a" and "b" give "1. a", a blank line, then "2. b"; a word with no meanings
        // gives an empty text.
        text += QString::number(i + 1) + QLatin1String(". ") + word.meaning(i);
        if (i < word.meaningCount() - 1)
            text += QLatin1String("\r\n\r\n");
    }
    return text;
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new MainWindowUi)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    connect(ui->book_box, SIGNAL(currentIndexChanged(int)), this, SLOT(fillBookContent(int)));
    connect(ui->contents_list, SIGNAL(itemClicked(QTreeWidgetItem*,int)),
            this, SLOT(itemClicked(QTreeWidgetItem*,int)));
    connect(ui->found_tree, SIGNAL(itemClicked(QTreeWidgetItem*,int)),
            this, SLOT(itemClicked(QTreeWidgetItem*,int)));
    connect(ui->search_edit, SIGNAL(textChanged(QString)), this, SLOT(findWord(QString)));
    connect(ui->close_button, SIGNAL(clicked()), this, SLOT(close()));
    connect(ui->minimize_button, SIGNAL(clicked()), this, SLOT(minimize()));
    connect(ui->help_button, SIGNAL(clicked()), this, SLOT(showAboutDialog()));

    ui->title_label->setText(QCoreApplication::applicationName());
    fillBooks();
}

MainWindow::~MainWindow()
{
    delete ui;
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    // The press position inside the window, kept so that a drag moves the window without it
    // jumping.
    dragOffset = event->pos();
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    // A drag that starts over the book box or the title buttons leaves the window where it is.
    if (ui->book_box->underMouse() || ui->minimize_button->underMouse()
        || ui->help_button->underMouse() || ui->close_button->underMouse())
        return;
    // Placing the window at the cursor minus the press offset keeps the pressed point under the
    // cursor.
    move(event->globalPos() - dragOffset);
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    ui->backgroung_label->move(0, 0);
    ui->backgroung_label->resize(width(), height());
    // The background is rescaled from the original image to the new width on every resize, and the
    // label is stretched over the whole window.
    const QPixmap background(QStringLiteral("://images/the_book.png"));
    ui->backgroung_label->setPixmap(background.scaledToWidth(width(), Qt::SmoothTransformation));
}

void MainWindow::showAboutDialog()
{
    // Each click makes a new dialog, which deletes itself when closed.
    auto *dialog = new AboutDialog(this);
    dialog->show();
}

void MainWindow::fillBooks()
{
    const QDir directory(QStringLiteral("://data/"), QStringLiteral("*.dat"),
                         QDir::Size | QDir::Reversed,
                         QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    const QFileInfoList entries = directory.entryInfoList(QDir::NoFilter, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        // readBookFromFile appends whatever the file held to books, so this file's books are the
        // ones from this index on.
        const int firstNewBook = books.size();
        const QString name = readBookFromFile(entry.filePath());
        // One entry per book read, so that entry i always stands for book i, also for a
        // file that held no book or several.
        for (int i = firstNewBook; i < books.size(); ++i)
            ui->book_box->addItem(i == books.size() - 1 ? name : books.at(i)->name());
    }
}

void MainWindow::fillBookContent(int p_Id)
{
    ui->contents_list->clear();
    // Clearing comes first, so an index outside books, such as -1 when the box is emptied, leaves
    // an empty tree.
    if (p_Id < 0 || p_Id >= books.size())
        return;
    const KorvelElement *book = books.at(p_Id);
    for (int c = 0; c < book->childCount(); ++c) {
        const KorvelElement *chapter = book->child(c);
        auto *chapterItem = new QTreeWidgetItem(ui->contents_list, QStringList(chapter->name()));
        for (int w = 0; w < chapter->childCount(); ++w) {
            KorvelElement *word = chapter->child(w);
            addWordItem(chapterItem, word, word->name());
        }
    }
}

QString MainWindow::readBookFromFile(QString p_File)
{
    return readBookFile(p_File, this, books);
}

void MainWindow::itemClicked(QTreeWidgetItem *p_Item, int p_Id)
{
    Q_UNUSED(p_Id)
    ui->text_label->setText(QString());
    ui->name_edit->setText(QString());
    const QVariant reference = p_Item->data(0, Qt::UserRole);
    if (!reference.canConvert(qMetaTypeId<KorvelElement *>()))
        return;
    currentElement = reference.value<KorvelElement *>();
    if (!currentElement)
        return;
    ui->name_edit->setText(currentElement->name());
    ui->text_label->setText(numberedMeanings(*currentElement));
}

void MainWindow::findWord(QString p_Word)
{
    ui->found_tree->clear();
    // Past the bounds a text finds nothing, as an invalid expression does, without being built.
    if (!isWithinSearchBounds(p_Word))
        return;
    const QRegExp expression(p_Word, Qt::CaseInsensitive, QRegExp::RegExp);
    if (!expression.isValid())
        return;
    for (const KorvelElement *book : qAsConst(books)) {
        auto *bookItem = new QTreeWidgetItem(ui->found_tree, QStringList(book->name()));
        for (int c = 0; c < book->childCount(); ++c) {
            const KorvelElement *chapter = book->child(c);
            auto *chapterItem = new QTreeWidgetItem(bookItem, QStringList(chapter->name()));
            for (int w = 0; w < chapter->childCount(); ++w) {
                KorvelElement *word = chapter->child(w);
                const QString name = word->name();
                if (name.indexOf(expression, 0) != -1)
                    addWordItem(chapterItem, word, name);
            }
            // Chapters and books with no match are removed again, so only the paths to matching
            // words remain.
            if (chapterItem->childCount() == 0)
                delete chapterItem;
        }
        if (bookItem->childCount() == 0)
            delete bookItem;
    }
}

void MainWindow::minimize()
{
    setWindowState(Qt::WindowMinimized);
}
