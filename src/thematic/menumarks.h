#pragma once

#include <QHash>
#include <QString>

class QAction;

namespace urbix {

// The check marks of the menu entries "mapleg" and "thematic", by entry name. The marks are the
// state of the zone maps and of the reference switches: nothing else records it.
class MenuMarks
{
public:
    virtual ~MenuMarks() = default;
    // An unknown entry reads as unchecked.
    virtual bool isChecked(const QString &entry) const = 0;
    // An unknown entry is ignored.
    virtual void setChecked(const QString &entry, bool on) = 0;
};

// The marks of the window's menu actions.
class ActionMarks : public MenuMarks
{
public:
    explicit ActionMarks(QHash<QString, QAction *> actions) : mActions(std::move(actions)) {}
    bool isChecked(const QString &entry) const override;
    void setChecked(const QString &entry, bool on) override;

private:
    QHash<QString, QAction *> mActions;
};

// Marks without a menu (the command line renderer), starting as the window's menu starts:
// "viewot" and "thematicnone" on, every other entry off.
class PlainMarks : public MenuMarks
{
public:
    PlainMarks();
    bool isChecked(const QString &entry) const override { return mOn.value(entry, false); }
    void setChecked(const QString &entry, bool on) override { mOn.insert(entry, on); }

private:
    QHash<QString, bool> mOn;
};

} // namespace urbix
