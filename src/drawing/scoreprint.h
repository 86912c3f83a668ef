#pragma once

#include <QByteArray>
#include <QString>

#include "scorepainter.h"

class QPagedPaintDevice;

// File ▸ Export… writes the score as PDF too: its file dialog filter, and whether a name is one.
QString scorepdffilter();
bool isscorepdf(const QString& path);

// The score on paper: black on white, its title on the first page, as many systems to a page
// as fit across and down, each system whole. A staff is 7 mm high, as in printed music.
// Returns the pages drawn.
int printscore(QPagedPaintDevice& device, const EngravedScore& score, const QString& title);

// The score as the bytes of a PDF file; empty when it could not be drawn.
QByteArray scorepdf(const EngravedScore& score, const QString& title);

// The score as a PDF file, in place only when whole. On failure returns false with the reason.
bool writescorepdf(const EngravedScore& score, const QString& title, const QString& path, QString& error);
