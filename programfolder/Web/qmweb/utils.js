<style>
/* The caption of a select-all box goes and comes with the box. */
input[name$="CheckAll"][style*="none"] + span { display: none; }
</style>
<script language="javascript">
// The client script library every form page carries. Texts taken from records are
// put into the page as text (textContent, new Option), never as markup.

function QmItems(group)
{
  if (!group) return [];
  if (group.tagName) return [group];
  return Array.prototype.slice.call(group);
}

function QmTable(table)
{
  return typeof table == 'string' ? document.getElementById(table) : table;
}

function SetAllChecks(all, group)
{
  QmItems(group).forEach(function (box) { box.checked = all.checked; });
}

function SetCheckBox(all, box, group)
{
  if (!all) return;
  all.checked = QmItems(group).every(function (b) { return b.checked; });
}

function CheckCheckBox(all, group)
{
  SetCheckBox(all, null, group);
}

function GetSelectValueIndex(select, value)
{
  if (!select) return -1;
  for (var i = 0; i < select.options.length; i++)
    if (select.options[i].value == value) return i;
  return -1;
}

function GetSelectIndex(select, value)
{
  return GetSelectValueIndex(select, value);
}

function DeleteSelOptions(select)
{
  for (var i = select.options.length - 1; i >= 0; i--)
    if (select.options[i].selected) select.remove(i);
}

function SelectAllOptions(select, flag)
{
  if (!select) return;
  for (var i = 0; i < select.options.length; i++)
    select.options[i].selected = flag;
}

function MoveOptions(source, target, all)
{
  for (var i = 0; i < source.options.length; )
  {
    var o = source.options[i];
    if (all || o.selected)
    {
      source.remove(i);
      o.selected = false;
      target.add(o);
    }
    else
      i++;
  }
}

function ListMoveUp(select)
{
  for (var i = 1; i < select.options.length; i++)
  {
    var o = select.options[i];
    if (o.selected && !select.options[i - 1].selected)
      select.insertBefore(o, select.options[i - 1]);
  }
}

function ListMoveDown(select)
{
  for (var i = select.options.length - 2; i >= 0; i--)
  {
    var o = select.options[i];
    if (o.selected && !select.options[i + 1].selected)
      select.insertBefore(select.options[i + 1], o);
  }
}

function QmTwoDigits(n)
{
  return (n < 10 ? '0' : '') + n;
}

// Several days may be given, separated by ",": year, month and day with "-" or "/".
function GetDateString(input)
{
  var d = new Date();
  var today = d.getFullYear() + '-' + QmTwoDigits(d.getMonth() + 1) + '-' + QmTwoDigits(d.getDate());
  var text = window.prompt('请输入日期 (年-月-日), 多个日期以 "," 分隔:', input.value != '' ? input.value : today);
  if (text == null) return;
  var days = text.split(',').map(function (s) { return s.trim(); }).filter(function (s) {
    return /^\d{4}[-\/]\d{1,2}[-\/]\d{1,2}$/.test(s);
  });
  input.value = days.join(',');
}

// Two-digit numbers from 0 to count - 1 in steps of step, separated by ",".
function GetDualDigitString(input, count, step)
{
  var text = window.prompt('请输入 00 到 ' + QmTwoDigits(count - 1) + ' 之间' + (step > 1 ? ' ' + step + ' 的倍数' : '') +
                           ', 多个以 "," 分隔:', input.value);
  if (text == null) return;
  var seen = {};
  var values = [];
  text.split(',').forEach(function (s) {
    s = s.trim();
    if (!/^\d{1,2}$/.test(s)) return;
    var n = parseInt(s, 10);
    if (n >= count || n % step != 0 || seen[n]) return;
    seen[n] = true;
    values.push(QmTwoDigits(n));
  });
  input.value = values.join(',');
}

function ClearRows(table)
{
  table = QmTable(table);
  if (!table) return;
  while (table.rows.length > 0) table.deleteRow(0);
}

function ClearOptions(select)
{
  if (!select) return;
  while (select.options.length > 0) select.remove(0);
}

// A record of a tree's dependent lists: target, kind, order, then the item's code,
// "|" and its text, the first three closed by "&!^".
function QmRecord(record)
{
  var parts = [];
  var rest = record;
  for (var i = 0; i < 3; i++)
  {
    var at = rest.indexOf('&!^');
    if (at < 0) return null;
    parts.push(rest.substring(0, at));
    rest = rest.substring(at + 3);
  }
  var bar = rest.indexOf('|');
  return {target: parts[0], kind: parts[1], order: parseInt(parts[2], 10), value: rest,
          code: bar < 0 ? rest : rest.substring(0, bar), text: bar < 0 ? rest : rest.substring(bar + 1)};
}

function QmRecordsByOrder(R)
{
  var records = [];
  for (var i = 0; i < R.length; i++)
  {
    var r = QmRecord(R[i]);
    if (r) { r.index = i; records.push(r); }
  }
  records.sort(function (a, b) {
    if (a.target != b.target || a.kind == '2') return a.index - b.index;
    return a.order - b.order || a.index - b.index;
  });
  return records;
}

function QmCell(row, text, header)
{
  var cell = document.createElement(header ? 'th' : 'td');
  cell.textContent = text;
  row.appendChild(cell);
  return cell;
}

function AdjustCheck(R)
{
  var counts = {};
  var firstRadio = {};
  var columns = {};
  QmRecordsByOrder(R).forEach(function (r) {
    var table = document.getElementById(r.target + 'Checks');
    if (!table) return;
    var row = table.insertRow(-1);
    if (r.kind == '2')
    {
      // A leaf's block: its path (the record carrying the column count), the
      // column labels, then the rows.
      if (r.code != '0')
      {
        columns[r.target] = 'labels';
        var head = QmCell(row, r.text, false);
        head.colSpan = parseInt(r.code, 10) || 1;
        head.className = 'Bold';
        return;
      }
      var labels = columns[r.target] == 'labels';
      columns[r.target] = 'rows';
      r.text.split('&!^').forEach(function (t) { QmCell(row, t, labels); });
      return;
    }
    var input = document.createElement('input');
    input.type = r.kind == '1' ? 'radio' : 'checkbox';
    input.name = r.target + 'Check';
    input.value = r.value;
    if (r.kind == '1')
    {
      input.checked = !firstRadio[r.target];
      firstRadio[r.target] = true;
    }
    else
    {
      input.checked = true;
      input.onclick = function () {
        SetCheckBox(document.forms['form1'].elements[r.target + 'CheckAll'], this,
                    document.forms['form1'].elements[r.target + 'Check']);
      };
    }
    var cell = row.insertCell(-1);
    cell.appendChild(input);
    cell.appendChild(document.createTextNode(r.text));
    counts[r.target] = (counts[r.target] || 0) + 1;
  });
  for (var target in counts)
  {
    var all = document.forms['form1'].elements[target + 'CheckAll'];
    if (all)
    {
      all.checked = true;
      all.style.display = counts[target] > 1 ? '' : 'none';
    }
  }
}

function AdjustSelect(A, C, R)
{
  if (!A) return;
  QmRecordsByOrder(R).forEach(function (r) {
    if (C && GetSelectValueIndex(C, r.value) != -1) return;
    if (GetSelectValueIndex(A, r.value) != -1) return;
    A.add(new Option(r.text, r.value));
  });
}
</script>
