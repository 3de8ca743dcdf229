#include "jetwriter.h"

namespace jet {

Database::Database(Format format)
    : mFormat(format)
{
}

bool Database::addTable(const std::string &name, const std::vector<Column> &columns, std::string *error)
{
    if (name.empty() || columns.empty()) {
        if (error)
            *error = "a table needs a name and at least one column";
        return false;
    }
    mTables.push_back({name, columns, {}});
    return true;
}

bool Database::addRow(const std::string &table, const std::vector<Value> &values, std::string *error)
{
    for (Table &t : mTables) {
        if (t.name == table) {
            t.rows.push_back(values);
            return true;
        }
    }
    if (error)
        *error = "no table named \"" + table + "\"";
    return false;
}

bool Database::save(const std::string &, std::string *error) const
{
    if (error)
        *error = "writing is not implemented yet";
    return false;
}

} // namespace jet
