#pragma once

#include <optional>

class FacilitySession;
class QWidget;

// The pickers every window uses to choose a record: the record's list opens modally as a picker
// (positioned on `current` when it is listed) and the chosen key comes back; nothing when the
// user closed it without choosing. The list's commands (adding, editing) work in the picker too,
// under the operator's rights.
std::optional<int> pickChild(QWidget *parent, FacilitySession &session, std::optional<int> current = {});
std::optional<int> pickGroup(QWidget *parent, FacilitySession &session, std::optional<int> current = {});
std::optional<int> pickTeacher(QWidget *parent, FacilitySession &session, std::optional<int> current = {});
std::optional<int> pickRoom(QWidget *parent, FacilitySession &session, std::optional<int> current = {});
