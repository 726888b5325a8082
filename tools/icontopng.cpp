// Writes every square image of an icon file as hicolor/NxN/apps/NAME.png under an output
// folder, for the Linux install; the folder's old hicolor tree goes first.
//
// icontopng ICON OUTPUT_FOLDER NAME

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTextStream>

#include <map>

namespace {

// Prints the message to standard error with the tool's prefix and returns 1, so main can return it
// as the exit status.
int fail(const QString &message)
{
    QTextStream(stderr) << "icontopng: " << message << '\n';
    return 1;
}

// The deepest image of each square size.
std::map<int, QImage> squareImages(QImageReader &reader)
{
    std::map<int, QImage> images;
    for (int index = 0; index < reader.imageCount(); ++index) {
        // One image that cannot be reached or read empties the whole result, which main then
        // reports as a failure along with the reader's error text.
        if (!reader.jumpToImage(index))
            return {};
        const QImage image = reader.read();
        if (image.isNull())
            return {};
        const int size = image.width();
        const auto known = images.find(size);
        // A later image replaces a known one of the same size only if its depth is strictly
        // greater; at equal depth the first one read stays.
        const bool deeper = known == images.end() || known->second.depth() < image.depth();
        if (image.height() == size && deeper)
            images[size] = image;
    }
    return images;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4)
        return fail(QStringLiteral("usage: icontopng ICON OUTPUT_FOLDER NAME"));

    QImageReader reader(arguments.at(1));
    const std::map<int, QImage> images = squareImages(reader);
    if (images.empty())
        return fail(QStringLiteral("no square images in %1: %2")
                        .arg(arguments.at(1), reader.errorString()));

    QDir hicolor(QDir(arguments.at(2)).filePath(QStringLiteral("hicolor")));
    // The old tree goes first, so sizes the new icon no longer has leave no stale files behind.
    hicolor.removeRecursively();
    for (const auto &[size, image] : images) {
        // For size 48 and NAME app this gives the folder "48x48/apps" and the file
        // hicolor/48x48/apps/app.png.
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString file =
            hicolor.filePath(folder + QLatin1Char('/') + arguments.at(3) + QStringLiteral(".png"));
        // Writing stops at the first size that fails, and the sizes written before it stay in
        // place.
        if (!hicolor.mkpath(folder) || !image.save(file, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(file));
    }
    return 0;
}
