#pragma once

#include <QByteArray>
#include <QString>

#include "perform/rendition.h"

// The web edition's page carrying one tune: it opens with the tune in its box, ready to play,
// from a file and offline. The page itself is the one `make web` bundles.

// Where the bundled page is: ZIRPEL_WEB_PAGE, else the installed one beside the program's data,
// else the build's; empty when there is none.
QString webpagepath();
// The page with `rendition` (played in `mode`) inside it, titled `title`; empty when `page` is
// not the web edition's.
QByteArray tunepage(const QByteArray& page, const Rendition& rendition, Mode mode, const QString& title);
