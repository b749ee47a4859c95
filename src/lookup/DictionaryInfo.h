#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// What the player knows of one installed dictd dictionary before it loads its index: where its
// files are, its name for the panel and the setup dialog, and the languages it translates
// between (canonical codes, see LanguageCodes; empty when neither its file name nor its own
// description names them). Made by DictionaryFinder; a plain value, any thread.
struct DictionaryInfo
{
    QString indexPath;
    // The ".dict.dz" or ".dict" beside the index; empty when there is neither.
    QString dataPath;
    // Its own short description ("German - English Ding/FreeDict dictionary ver. 1.9-fd1"), or
    // the file name without extension when it has none.
    QString name;
    QString fromLanguage;
    QString toLanguage;
    qint64 indexBytes = 0;

    bool operator==(const DictionaryInfo &other) const = default;
};

Q_DECLARE_METATYPE(DictionaryInfo)
