#include "Fonts.h"

#include "PageScaling.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

void InstallFontSubstitutions()
{
    // DejaVu Sans is the packaged free font that keeps 13 pixels of text height
    // at 11 pixels (Liberation Sans gives 12), so the page's geometry holds.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

QString InstalledFamily(const QString& pageFamily)
{
    // Asked for a family it does not have, Qt's font matching goes through
    // fontconfig's alias lookup and fallback sort for that name before it tries
    // the substitutes; naming the installed substitute skips that work, and the
    // face drawn is the same.
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : QFont::substitutes(pageFamily))
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    return pageFamily;
}

QFont PageFont()
{
    QFont f(InstalledFamily(QStringLiteral("MS Sans Serif")));
    f.setPixelSize(DesignedPage.fontHeight);
    return f;
}
